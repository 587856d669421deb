#include "sdl_module/lazy_tone_player.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>


namespace mk {

namespace {

// Whether the address space has room for SDL: its libraries, its audio
// thread's stack and that thread's allocator take some 100 to 160 MB, and
// SDL 2 over SDL 3 ends the process when it cannot map SDL 3. Without a
// limit (as nearly always) there is room.
bool roomForSdl() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const unsigned long long used = static_cast<unsigned long long>(pages) * sysconf(_SC_PAGESIZE);
    constexpr unsigned long long kSdlNeeds = 256ull << 20;
    return limit.rlim_cur > used && limit.rlim_cur - used >= kSdlNeeds;
}

class LazyTonePlayer final : public TonePlayer {
public:
    explicit LazyTonePlayer(TonePlayerLoader load) : load_(std::move(load)) {}
    ~LazyTonePlayer() override { real_.reset(); }  // before the loader, which may hold its code

    bool tryPlay(double hz, double ticks) override {
        if (!tried_) {
            tried_ = true;
            try {
                if (roomForSdl()) real_ = load_();
            } catch (const std::exception&) {
                // No memory for the module's name, say: no sound, the same
                // game.
            }
            if (!real_) real_ = makeSilentTonePlayer();
        }
        return real_->tryPlay(hz, ticks);
    }

    std::chrono::nanoseconds untilRoom() override {
        return real_ ? real_->untilRoom() : std::chrono::nanoseconds(std::chrono::milliseconds(1));
    }

    // Before the first tone this loads nothing.
    void stop() override {
        if (real_) real_->stop();
    }

    // -1 until the real player is there; the front end's wait asks anew
    // each time.
    [[gnu::hot]] int wakeFd() const override { return real_ ? real_->wakeFd() : -1; }
    void tend() override {
        if (real_) real_->tend();
    }

private:
    TonePlayerLoader load_;
    bool tried_ = false;
    std::unique_ptr<TonePlayer> real_;
};

}  // namespace

std::unique_ptr<TonePlayer> makeLazyTonePlayer(TonePlayerLoader load) {
    return std::make_unique<LazyTonePlayer>(std::move(load));
}

}  // namespace mk
