/*
 * Paces tones without sounding them: each accepted tone is entered in a schedule by the clock a
 * subclass supplies, and the blocking play() sleeps and retries while a player refuses the tone.
 */
#include "sound/tone_player.hpp"

#include <algorithm>
#include <thread>

#include "console/console.hpp"

namespace mk {

void TonePlayer::play(double hz, double ticks) {
    while (!tryPlay(hz, ticks)) std::this_thread::sleep_for(untilRoom());
}

bool PacedTonePlayer::tryPlay(double, double ticks) {
    const double now = secondsNow();
    if (schedule_.full(now)) return false;
    schedule_.add(now, ticks / kTicksPerSecond);
    return true;
}

std::chrono::nanoseconds PacedTonePlayer::untilRoom() {
    const double now = secondsNow();
    const double seconds = schedule_.unfinished(now) > 0 ? schedule_.roomAt() - now : 0;
    // Zero or a moment already past becomes 1 ms, so play() never retries without sleeping; a
    // longer wait is cut to 60 s and then tried again.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::clamp(seconds, 0.001, 60.0)));
}

namespace {

class SilentTonePlayer final : public PacedTonePlayer {
private:
    double secondsNow() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }
    // Steady, so setting the system clock neither stretches nor cuts a tone.
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TonePlayer> makeSilentTonePlayer() { return std::make_unique<SilentTonePlayer>(); }

}  // namespace mk
