// The speaker on a real machine: tones rendered by ToneSynth in SDL2's audio
// callback, on SDL's own audio thread. Without a sound device the tones keep
// their pace on the steady clock, in silence.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "console/console.hpp"
#include "sound/tone_player.hpp"
#include "sound/tone_synth.hpp"
#include "posix/hidden_stderr.hpp"

namespace mk {

namespace {

constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 512;  // about 11 ms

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

// All of SDL's audio calls happen on one thread of the player's own, the
// keeper: it opens the device when there is something to play and closes it
// (and SDL's audio altogether, whose ALSA back-end otherwise wakes ten times
// a second to watch for devices) once the queue has been silent for
// kIdleBeforeClosing. The game's thread only queues tones, so a device that
// is slow to open never holds the game up; queued tones wait for it.
class SdlTonePlayer final : public TonePlayer {
public:
    SdlTonePlayer() {
        OutsideSignalsBlocked blocked;  // inherited by the keeper and SDL's threads
        keeper_ = std::thread([this] { keep(); });
    }
    ~SdlTonePlayer() override {
        {
            std::lock_guard lock(mutex_);
            shutdown_ = true;
        }
        wake_.notify_all();
        keeper_.join();
    }

    bool tryPlay(double hz, double ticks) override {
        std::unique_lock lock(mutex_);
        // The first tone waits for the first opening, which tells whether
        // there is a device at all.
        decided_.wait(lock, [this] { return firstOpenDone_; });
        if (unavailable_) {
            const double now = secondsNow();
            if (schedule_.full(now)) return false;
            schedule_.add(now, ticks / kTicksPerSecond);
            return true;
        }
        if (!synth_.push(hz, ticks)) return false;
        silenceNoted_ = false;
        lock.unlock();
        wake_.notify_all();
        return true;
    }

    std::chrono::nanoseconds untilRoom() override {
        std::unique_lock lock(mutex_);
        decided_.wait(lock, [this] { return firstOpenDone_; });
        double seconds = 0;
        if (unavailable_)
            seconds = schedule_.roomAt() - secondsNow();
        else
            seconds = synth_.samplesLeftInFront() / kSampleRate +
                      static_cast<double>(kBufferSamples) / kSampleRate;
        seconds = std::clamp(seconds, 0.001, 60.0);
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(seconds));
    }

    void stop() override {
        std::unique_lock lock(mutex_);
        decided_.wait(lock, [this] { return firstOpenDone_; });
        synth_.clear();
        schedule_.clear();
        // A device still running is closed now, and stays so until the next
        // tone.
        closeAsked_ = true;
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        stopped_.wait(lock, [this] { return !deviceOpen_; });
        closeAsked_ = false;
    }

private:
    void keep() {
        // The device is opened at once, while the game draws its first
        // screen: finding out that there is no sound card can take SDL a
        // tenth of a second.
        const bool opened = open();
        std::unique_lock lock(mutex_);
        deviceOpen_ = opened;
        unavailable_ = !opened;
        firstOpenDone_ = true;
        decided_.notify_all();
        while (!shutdown_) {
            if (!deviceOpen_) {
                wake_.wait(lock, [this] { return shutdown_ || synth_.queued() > 0; });
                if (shutdown_) break;
                lock.unlock();
                const bool reopened = open();
                lock.lock();
                deviceOpen_ = reopened;
                // The device went away meanwhile: what was queued is lost,
                // and from now on tones pass in silence.
                if (!reopened) {
                    unavailable_ = true;
                    synth_.clear();
                }
                continue;
            }
            // Open: close when asked, or once silence has lasted long enough.
            wake_.wait(lock, [this] { return shutdown_ || closeAsked_ || synth_.silent(); });
            if (shutdown_) break;
            const bool stayedSilent =
                closeAsked_ || !wake_.wait_for(lock, kIdleBeforeClosing, [this] {
                    return shutdown_ || closeAsked_ || !synth_.silent();
                });
            if (shutdown_) break;
            if (closeAsked_ || (stayedSilent && synth_.silent())) {
                lock.unlock();
                close();
                lock.lock();
                deviceOpen_ = false;
                stopped_.notify_all();
            }
        }
        if (deviceOpen_) {
            lock.unlock();
            close();
            lock.lock();
            deviceOpen_ = false;
        }
        stopped_.notify_all();
    }

    bool open() {
        SDL_LogGetOutputFunction(&savedLog_, &savedLogData_);
        SDL_LogSetOutputFunction(&ignoreSdlLog, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Molvelderskampioentje");

        HiddenStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            restoreLog();
            SDL_TLSCleanup();
            return false;
        }
        silenceAlsa();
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
            quitSdl();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void close() {
        if (!device_) return;
        HiddenStandardError quiet;
        // Joins SDL's audio thread; the callback takes mutex_, so not held here.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        quitSdl();
    }

    void quitSdl() {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        restoreLog();
        SDL_TLSCleanup();  // SDL keeps per-thread data that it frees only on request
    }

    void restoreLog() { SDL_LogSetOutputFunction(savedLog_, savedLogData_); }

    double secondsNow() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

    // SDL's audio thread asks for the next samples.
    static void SDLCALL fill(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlTonePlayer*>(userdata);
        bool fellSilent = false;
        {
            std::lock_guard lock(self->mutex_);
            self->synth_.render(reinterpret_cast<std::int16_t*>(stream),
                                static_cast<std::size_t>(length) / sizeof(std::int16_t));
            if (self->synth_.silent() && !self->silenceNoted_) {
                self->silenceNoted_ = true;
                fellSilent = true;
            }
        }
        // The keeper hears of each silence once, not at every callback.
        if (fellSilent) self->wake_.notify_all();
    }

    static constexpr std::chrono::seconds kIdleBeforeClosing{1};

    std::mutex mutex_;
    std::condition_variable wake_;     // for the keeper: a tone, silence, stop, shutdown
    std::condition_variable stopped_;  // for stop(): the device is closed
    std::condition_variable decided_;  // the first opening is over
    ToneSynth synth_{kSampleRate};
    bool firstOpenDone_ = false;
    bool deviceOpen_ = false;
    bool unavailable_ = false;  // no device: stay silent for good
    bool closeAsked_ = false;
    bool shutdown_ = false;
    bool silenceNoted_ = false;
    SDL_AudioDeviceID device_ = 0;  // the keeper's
    SDL_LogOutputFunction savedLog_ = nullptr;
    void* savedLogData_ = nullptr;

    ToneSchedule schedule_;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    std::thread keeper_;  // last: it starts once everything above is set up
};

}  // namespace

void TonePlayer::play(double hz, double ticks) {
    while (!tryPlay(hz, ticks)) std::this_thread::sleep_for(untilRoom());
}

std::unique_ptr<TonePlayer> makeTonePlayer() { return std::make_unique<SdlTonePlayer>(); }

}  // namespace mk
