#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "console/tone_player.hpp"

namespace mk {
namespace {

class SilentTonePlayer : public TonePlayer {
public:
    using Clock = std::chrono::steady_clock;

    void play(double hz, double ticks) override {
        (void)hz;
        Clock::time_point now = Clock::now();
        while (!ends_.empty() && ends_.front() <= now) ends_.pop_front();
        if (ends_.size() >= kQueueLength) {
            std::this_thread::sleep_until(ends_.front());
            ends_.pop_front();
            now = Clock::now();
        }
        const Clock::time_point start = ends_.empty() ? now : std::max(now, ends_.back());
        const auto length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(ticks * 65536.0 / 1193182.0));
        ends_.push_back(start + length);
    }

    void stop() override { ends_.clear(); }

private:
    static constexpr std::size_t kQueueLength = 32;
    std::deque<Clock::time_point> ends_;  // when each queued tone ends
};

}  // namespace

std::unique_ptr<TonePlayer> makeSilentTonePlayer() { return std::make_unique<SilentTonePlayer>(); }

// Stands in for the sound device's player while none is linked in; a strong
// definition elsewhere replaces it.
__attribute__((weak)) std::unique_ptr<TonePlayer> makeTonePlayer() {
    return makeSilentTonePlayer();
}

}  // namespace mk
