// The speaker on a real machine: tones rendered by ToneSynth in SDL2's audio
// callback, on SDL's own audio thread. Without a sound device the tones keep
// their pace on the steady clock, in silence.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "console/console.hpp"
#include "sound/tone_player.hpp"
#include "sound/tone_synth.hpp"

namespace mk {

namespace {

constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 512;  // about 11 ms

// Sends standard error to /dev/null while it lives. The sound libraries
// print diagnostics there (ALSA several lines when there is no card), and
// the game's screen is a terminal under ncurses.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// ALSA also reports later trouble (an underrun, a device scan on SDL's
// hot-plug thread) on standard error. When SDL has loaded ALSA, give it an
// error handler that drops the report.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return;
    auto setHandler =
        reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&ignoreAlsaError);
    ::dlclose(alsa);
}

// Blocks the signals that come from outside (Ctrl+C, a resize, a hang-up,
// ...) in the calling thread while it lives, so that the threads SDL starts
// meanwhile inherit the block: those signals then reach the program's own
// thread, and a handler that ends the program never runs on the audio thread
// (whose ending it would wait for). Faults stay with the thread that causes
// them.
class OutsideSignalsBlocked {
public:
    OutsideSignalsBlocked() {
        sigset_t set;
        sigfillset(&set);
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
            sigdelset(&set, fault);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~OutsideSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    OutsideSignalsBlocked(const OutsideSignalsBlocked&) = delete;
    OutsideSignalsBlocked& operator=(const OutsideSignalsBlocked&) = delete;

private:
    sigset_t saved_;
};

void ignoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

class SdlTonePlayer final : public TonePlayer {
public:
    // The device is opened on a thread of its own, so that the game can draw
    // its first screen meanwhile: finding out that there is no sound card
    // can take SDL a tenth of a second. The first tone waits for the opening.
    SdlTonePlayer() {
        OutsideSignalsBlocked blocked;  // inherited by the opener and SDL's threads
        opener_ = std::thread([this] {
            open();
            SDL_TLSCleanup();  // SDL keeps per-thread data that it frees only on request
        });
    }
    ~SdlTonePlayer() override {
        waitForOpening();
        close();
    }

    void play(double hz, double ticks) override {
        waitForOpening();
        if (!device_ && !unavailable_) open();  // again after a stop
        if (!device_) return playSilently(ticks);
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return !synth_->full(); });
        synth_->push(hz, ticks);
    }

    void stop() override {
        waitForOpening();
        close();
        schedule_.clear();
    }

private:
    void waitForOpening() {
        if (opener_.joinable()) opener_.join();
    }

    void open() {
        SDL_LogGetOutputFunction(&savedLog_, &savedLogData_);
        SDL_LogSetOutputFunction(&ignoreSdlLog, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Molvelderskampioentje");

        QuietStandardError quiet;
        OutsideSignalsBlocked blocked;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            unavailable_ = true;
            restoreLog();
            return;
        }
        silenceAlsa();
        synth_.emplace(kSampleRate);
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kBufferSamples;
        want.callback = &SdlTonePlayer::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            unavailable_ = true;
            quitSdl();
            return;
        }
        SDL_PauseAudioDevice(device_, 0);
    }

    void close() {
        if (!device_) return;
        {
            std::lock_guard lock(mutex_);
            synth_->clear();
        }
        QuietStandardError quiet;
        // Joins SDL's audio thread; the callback takes mutex_, so not held here.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        quitSdl();
    }

    void quitSdl() {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        restoreLog();
    }

    void restoreLog() { SDL_LogSetOutputFunction(savedLog_, savedLogData_); }

    // Without a device: the tone takes its time on the steady clock.
    void playSilently(double ticks) {
        double now = secondsNow();
        while (schedule_.full(now)) {
            std::this_thread::sleep_for(std::chrono::duration<double>(schedule_.roomAt() - now));
            now = secondsNow();
        }
        schedule_.add(now, ticks / kTicksPerSecond);
    }

    double secondsNow() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

    // SDL's audio thread asks for the next samples.
    static void SDLCALL fill(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlTonePlayer*>(userdata);
        bool finished;
        {
            std::lock_guard lock(self->mutex_);
            std::size_t before = self->synth_->queued();
            self->synth_->render(reinterpret_cast<std::int16_t*>(stream),
                                 static_cast<std::size_t>(length) / sizeof(std::int16_t));
            finished = self->synth_->queued() < before;
        }
        if (finished) self->room_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable room_;  // a tone has finished
    std::optional<ToneSynth> synth_;
    SDL_AudioDeviceID device_ = 0;
    bool unavailable_ = false;  // no device: stay silent for good
    SDL_LogOutputFunction savedLog_ = nullptr;
    void* savedLogData_ = nullptr;

    ToneSchedule schedule_;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    std::thread opener_;  // last: it starts once everything above is set up
};

}  // namespace

std::unique_ptr<TonePlayer> makeTonePlayer() { return std::make_unique<SdlTonePlayer>(); }

}  // namespace mk
