// The one random source of the game: every random choice draws one number r
// with 0 <= r < 1.
#pragma once

#include <cstdint>

namespace mk {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(double timeOfDay) = 0;
    virtual double next() = 0;
    // A whole number from 1 to k: 1 + the whole part of k x r.
    int wholeNumber(int k) { return 1 + static_cast<int>(k * next()); }
    // True with probability p: one number drawn, taken when r < p.
    bool chance(double p) { return next() < p; }
};

// The program's random source: splitmix64, seeded from the time of day.
class SeededRandom : public RandomSource {
public:
    void seed(double timeOfDay) override;
    double next() override;

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace mk
