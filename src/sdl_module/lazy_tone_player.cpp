#include "sdl_module/lazy_tone_player.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "sdl_module/sdl_library.hpp"
#include "sound/tone_synth.hpp"

namespace mk {

namespace {

class LazyTonePlayer final : public TonePlayer {
public:
    explicit LazyTonePlayer(TonePlayerLoader load) : load_(std::move(load)) {}
    ~LazyTonePlayer() override { real_.reset(); }  // before the loader, which may hold its code

    bool tryPlay(double hz, double ticks) override {
        if (!tried_) {
            tried_ = true;
            real_ = load_();
        }
        if (real_) return real_->tryPlay(hz, ticks);
        const double now = secondsNow();
        if (schedule_.full(now)) return false;
        schedule_.add(now, ticks / kTicksPerSecond);
        return true;
    }

    std::chrono::nanoseconds untilRoom() override {
        if (real_) return real_->untilRoom();
        const double now = secondsNow();
        const double seconds = schedule_.unfinished(now) > 0 ? schedule_.roomAt() - now : 0;
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(std::clamp(seconds, 0.001, 60.0)));
    }

    // Before the first tone this loads nothing.
    void stop() override {
        if (real_) real_->stop();
        schedule_.clear();
    }

    // -1 until the real player is there; the front end's wait asks anew
    // each time.
    int wakeFd() const override { return real_ ? real_->wakeFd() : -1; }
    void tend() override {
        if (real_) real_->tend();
    }

private:
    double secondsNow() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

    TonePlayerLoader load_;
    bool tried_ = false;
    std::unique_ptr<TonePlayer> real_;
    ToneSchedule schedule_;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TonePlayer> makeLazyTonePlayer(TonePlayerLoader load) {
    return std::make_unique<LazyTonePlayer>(std::move(load));
}

std::unique_ptr<TonePlayer> makeLazyTonePlayer() {
    // The module is held by the loader, which outlives the player it made.
    auto library = std::make_shared<std::unique_ptr<SdlLibrary>>();
    return makeLazyTonePlayer([library]() -> std::unique_ptr<TonePlayer> {
        std::string why;
        *library = SdlLibrary::load(why);
        return *library ? (*library)->module().makeTonePlayer() : nullptr;
    });
}

}  // namespace mk
