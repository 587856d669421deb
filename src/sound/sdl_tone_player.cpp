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
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "console/console.hpp"
#include "sound/sdl_tone_player.hpp"
#include "sound/tone_synth.hpp"
#include "posix/hidden_stderr.hpp"

namespace mk {

namespace {

constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 512;  // about 11 ms

// ALSA's error handler for the player's lifetime: the report is dropped.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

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

// SDL's hints, its log function and the start and end of its audio
// subsystem are the business of the thread that makes the player (the
// program's own, which also runs the window's video): SDL reads its hints
// on that thread without a lock. The player's own thread, the keeper, only
// opens and closes the device: it opens it when there is something to play,
// so a device that is slow to open never holds the game up (queued tones
// wait for it), and closes it once the queue has been silent for
// kIdleBeforeClosing. Then it asks the program's thread, through wakeFd(),
// to end SDL's audio altogether, whose ALSA back-end otherwise keeps a
// thread that wakes ten times a second to watch for devices; the next tone
// starts it again.
class SdlTonePlayer final : public TonePlayer {
public:
    SdlTonePlayer() {
        if (pipe2(nudge_, O_CLOEXEC | O_NONBLOCK) != 0) nudge_[0] = nudge_[1] = -1;
        SDL_LogGetOutputFunction(&savedLog_, &savedLogData_);
        SDL_LogSetOutputFunction(&ignoreSdlLog, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Molvelderskampioentje");
        silenceAlsa();
        audioUp_ = startAudio();
        unavailable_ = !audioUp_;
        firstOpenDone_ = unavailable_;  // without audio there is nothing to open
        OutsideSignalsBlocked blocked;  // inherited by the keeper and SDL's audio thread
        try {
            keeper_ = std::thread([this] { keep(); });
        } catch (const std::system_error&) {
            // No thread to be had (the process limit reached, no memory):
            // the tones pass in silence at their pace, as without a device.
            if (audioUp_) stopAudio();
            audioUp_ = false;
            unavailable_ = true;
            firstOpenDone_ = true;
        }
    }
    ~SdlTonePlayer() override {
        {
            std::lock_guard lock(mutex_);
            shutdown_ = true;
        }
        wake_.notify_all();
        if (keeper_.joinable()) keeper_.join();
        if (audioUp_) stopAudio();
        SDL_LogSetOutputFunction(savedLog_, savedLogData_);
        if (alsa_) ::dlclose(alsa_);
        for (int fd : nudge_)
            if (fd >= 0) ::close(fd);
    }

    bool tryPlay(double hz, double ticks) override {
        std::unique_lock lock(mutex_);
        // The first tone waits for the first opening, which tells whether
        // there is a device at all.
        decided_.wait(lock, [this] { return firstOpenDone_; });
        if (!unavailable_ && !audioUp_) {
            // Ended after a silence: started again here, on the program's
            // thread. The keeper is idle meanwhile (audioUp_ is false).
            lock.unlock();
            const bool up = startAudio();
            lock.lock();
            audioUp_ = up;
            if (!up) unavailable_ = true;
        }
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
        // tone; SDL's audio ends at the next tend().
        closeAsked_ = true;
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        stopped_.wait(lock, [this] { return device_ == 0 && !busy_; });
        closeAsked_ = false;
    }

    int wakeFd() const override { return nudge_[0]; }

    void tend() override {
        char buffer[16];
        while (nudge_[0] >= 0 && ::read(nudge_[0], buffer, sizeof buffer) > 0) {
        }
        std::unique_lock lock(mutex_);
        // Nothing to play and the keeper idle with the device closed: SDL's
        // audio may end. The keeper does not start anything meanwhile, as
        // it opens only while audioUp_ holds.
        if (!audioUp_ || !firstOpenDone_ || device_ != 0 || busy_ || (!unavailable_ && synth_.queued() > 0))
            return;
        audioUp_ = false;
        lock.unlock();
        stopAudio();
    }

private:
    // On the program's thread.
    bool startAudio() {
        HiddenStandardError quiet;
        // ALSA's hot-plug thread starts here; it takes the block too.
        OutsideSignalsBlocked blocked;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_TLSCleanup();
            return false;
        }
        return true;
    }

    // On the program's thread, the keeper idle.
    void stopAudio() {
        HiddenStandardError quiet;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
            SDL_TLSCleanup();  // SDL keeps per-thread data that it frees only on request
        }
    }

    // ALSA also reports later trouble (an underrun, a device scan on SDL's
    // hot-plug thread) on standard error. The library is held loaded for as
    // long as the player lives, with an error handler that drops the
    // report, set before any thread can use it.
    void silenceAlsa() {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        alsa_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa_) return;
        auto setHandler =
            reinterpret_cast<int (*)(Handler)>(::dlsym(alsa_, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(&ignoreAlsaError);
    }

    // Tells the program's thread that there is work for tend().
    void nudgeOwner() {
        const char byte = 1;
        if (nudge_[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(nudge_[1], &byte, 1);  // full: already nudged
        }
    }

    void keep() {
        std::unique_lock lock(mutex_);
        while (!shutdown_) {
            if (device_ == 0) {
                // The device is opened at once, while the game draws its
                // first screen, and then whenever there is something to play.
                const bool wanted = audioUp_ && !unavailable_ && (!firstOpenDone_ || synth_.queued() > 0);
                if (!wanted) {
                    wake_.wait(lock);
                    continue;
                }
                busy_ = true;
                lock.unlock();
                const SDL_AudioDeviceID device = openDevice();
                lock.lock();
                busy_ = false;
                device_ = device;
                // No device, or it went away meanwhile: what was queued is
                // lost, and from now on tones pass in silence.
                if (!device) {
                    unavailable_ = true;
                    synth_.clear();
                    nudgeOwner();
                }
                if (!firstOpenDone_) {
                    firstOpenDone_ = true;
                    decided_.notify_all();
                }
                stopped_.notify_all();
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
                closeDevice(lock);
                nudgeOwner();
            }
        }
        if (device_) closeDevice(lock);
        if (!firstOpenDone_) {
            firstOpenDone_ = true;
            decided_.notify_all();
        }
        lock.unlock();
        SDL_TLSCleanup();
    }

    // On the keeper, mutex_ not held.
    SDL_AudioDeviceID openDevice() {
        HiddenStandardError quiet;
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kBufferSamples;
        want.callback = &SdlTonePlayer::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device takes.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device) SDL_PauseAudioDevice(device, 0);
        return device;
    }

    // On the keeper, with `lock` held on entry and exit.
    void closeDevice(std::unique_lock<std::mutex>& lock) {
        const SDL_AudioDeviceID device = device_;
        busy_ = true;
        lock.unlock();
        {
            HiddenStandardError quiet;
            // Joins SDL's audio thread; the callback takes mutex_, so not held here.
            SDL_CloseAudioDevice(device);
        }
        lock.lock();
        busy_ = false;
        device_ = 0;
        stopped_.notify_all();
    }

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
    bool audioUp_ = false;  // SDL's audio subsystem runs; set by the program's thread only
    bool firstOpenDone_ = false;
    bool unavailable_ = false;  // no device: stay silent for good
    bool closeAsked_ = false;
    bool shutdown_ = false;
    bool silenceNoted_ = false;
    bool busy_ = false;              // the keeper is opening or closing the device
    SDL_AudioDeviceID device_ = 0;   // set by the keeper only
    int nudge_[2] = {-1, -1};        // the keeper's word to the program's thread
    void* alsa_ = nullptr;
    SDL_LogOutputFunction savedLog_ = nullptr;
    void* savedLogData_ = nullptr;

    ToneSchedule schedule_;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    std::thread keeper_;  // last: it starts once everything above is set up
};

}  // namespace

std::unique_ptr<TonePlayer> makeSdlTonePlayer() {
    try {
        // Without a thread to be had (the process limit reached) SDL's audio
        // is not started at all: its start makes threads of its own, and SDL
        // 2 over SDL 3 then waits for good for one that never came.
        std::thread([] {}).join();
    } catch (const std::system_error&) {
        return makeSilentTonePlayer();
    }
    try {
        return std::make_unique<SdlTonePlayer>();
    } catch (const std::bad_alloc&) {
        return makeSilentTonePlayer();
    }
}

}  // namespace mk
