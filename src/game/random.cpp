#include "game/random.hpp"

namespace mk {

void SeededRandom::seed(double timeOfDay) {
    state_ = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(timeOfDay * 1000.0);
}

double SeededRandom::next() {
    // splitmix64; the top 53 bits give a double in [0, 1).
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace mk
