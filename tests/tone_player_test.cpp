#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/console.hpp"
#include "sound/sdl_tone_player.hpp"
#include "sound/tone_synth.hpp"

namespace mk {
namespace {

constexpr double kA = ToneSynth::kAmplitude;

double samplesFor(double ticks, int rate) { return ticks * rate / kTicksPerSecond; }

std::vector<float> render(ToneSynth& synth, std::size_t count) {
    std::vector<float> out(count);
    synth.render(out.data(), count);
    return out;
}

template <typename T>
std::optional<std::size_t> firstSounding(const std::vector<T>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0) return i;
    return std::nullopt;
}

template <typename T>
std::optional<std::size_t> lastSounding(const std::vector<T>& s) {
    for (std::size_t i = s.size(); i-- > 0;)
        if (s[i] != 0) return i;
    return std::nullopt;
}

// Where the wave changes sign between `from` and `to`, with the position
// interpolated between the two samples around it.
template <typename T>
std::vector<double> signChanges(const std::vector<T>& s, std::size_t from, std::size_t to) {
    std::vector<double> at;
    for (std::size_t i = from; i + 1 < to; ++i) {
        double a = s[i], b = s[i + 1];
        if ((a > 0 && b <= 0) || (a < 0 && b >= 0)) {
            if (b == 0 && i + 2 < to) {  // a sample exactly on zero: count it once
                double c = s[i + 2];
                if ((a > 0) == (c > 0)) continue;
            }
            at.push_back(i + a / (a - b));
        }
    }
    return at;
}

// The average period, in samples, between `from` and `to`.
template <typename T>
double period(const std::vector<T>& s, std::size_t from, std::size_t to) {
    auto at = signChanges(s, from, to);
    if (at.size() < 3) return 0;
    return 2 * (at.back() - at.front()) / (at.size() - 1);
}

TEST(ToneSynth, RendersEachToneAtItsPitchForItsLength) {
    struct Case {
        double hz;
        double ticks;
        int rate;
    };
    for (Case c : {Case{200, 2, 48000}, Case{440, 9, 44100}, Case{1000, 0.5, 48000},
                   Case{37, 9, 48000}, Case{3000, 4, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, " << c.ticks << " ticks at " << c.rate);
        ToneSynth synth(c.rate);
        ASSERT_TRUE(synth.push(c.hz, c.ticks));
        double length = samplesFor(c.ticks, c.rate);
        auto s = render(synth, static_cast<std::size_t>(length) + 2000);
        auto first = firstSounding(s);
        auto last = lastSounding(s);
        ASSERT_TRUE(first && last);
        EXPECT_EQ(*first, 0u);
        EXPECT_NEAR(*last + 1.0, length, 2.0);
        EXPECT_NEAR(period(s, 0, *last), c.rate / c.hz, c.rate / c.hz * 0.005);
        EXPECT_EQ(synth.queued(), 0u);
    }
}

TEST(ToneSynth, ATonesEndsAfterItsLengthInSamples) {
    ToneSynth synth(48000);
    synth.push(400, 9);
    synth.push(800, 0.5);
    double first = samplesFor(9, 48000);      // 23727.6
    double second = samplesFor(0.5, 48000);   // 1318.2
    render(synth, static_cast<std::size_t>(first) - 1);
    EXPECT_EQ(synth.queued(), 2u);
    render(synth, 2);
    EXPECT_EQ(synth.queued(), 1u);
    render(synth, static_cast<std::size_t>(first + second) - static_cast<std::size_t>(first) - 2);
    EXPECT_EQ(synth.queued(), 1u);
    render(synth, 2);
    EXPECT_EQ(synth.queued(), 0u);
}

TEST(ToneSynth, ARestIsSilenceAndTheTonesAroundItFadeWithoutAJump) {
    ToneSynth synth(48000);
    synth.push(400, 3);
    synth.push(30000, 2);
    synth.push(400, 3);
    double tone = samplesFor(3, 48000);
    double rest = samplesFor(2, 48000);
    auto s = render(synth, static_cast<std::size_t>(2 * tone + rest) + 500);

    auto restStart = static_cast<std::size_t>(std::ceil(tone));
    auto restEnd = static_cast<std::size_t>(std::floor(tone + rest));
    for (std::size_t i = restStart; i < restEnd; ++i) ASSERT_EQ(s[i], 0.0f) << "sample " << i;
    // Into and out of silence the wave starts and ends near zero.
    EXPECT_LT(std::abs(s[0]), kA / 10);
    EXPECT_LT(std::abs(s[restStart - 1]), kA / 10);
    EXPECT_LT(std::abs(s[restEnd]), kA / 10);
    auto last = lastSounding(s);
    ASSERT_TRUE(last);
    EXPECT_LT(std::abs(s[*last]), kA / 10);
    EXPECT_NEAR(*last + 1.0, 2 * tone + rest, 2.0);
    // The second tone sounds at full pitch after its fade-in.
    EXPECT_NEAR(period(s, restEnd + 200, *last - 200), 120.0, 0.6);
}

TEST(ToneSynth, AmplitudeIsAThirdOfFullScale) {
    ToneSynth synth(48000);
    synth.push(440, 9);
    auto s = render(synth, static_cast<std::size_t>(samplesFor(9, 48000)));
    float peak = 0;
    double squares = 0;
    std::size_t from = 1000, to = s.size() - 1000;
    for (std::size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(s[i]));
        squares += double(s[i]) * s[i];
    }
    EXPECT_NEAR(peak, kA, kA * 0.01);
    EXPECT_NEAR(std::sqrt(squares / (to - from)), kA, kA * 0.03);

    std::vector<std::int16_t> whole(4000);
    ToneSynth again(48000);
    again.push(440, 9);
    again.render(whole.data(), whole.size());
    EXPECT_EQ(*std::max_element(whole.begin(), whole.end()), 10922);
    EXPECT_EQ(*std::min_element(whole.begin(), whole.end()), -10922);
}

// A tone change keeps the phase: no half cycle across the change is shorter
// or longer than the half cycles of the two tones. The first change falls
// early in a low half cycle, where starting the next tone afresh would cut
// that half cycle to a few samples.
TEST(ToneSynth, TonesFollowEachOtherWithoutAClick) {
    const int rate = 48000;
    ToneSynth synth(rate);
    double firstSamples = 68.55 * rate / 400.0;
    synth.push(400, firstSamples / samplesFor(1, rate));
    synth.push(523, 3);
    synth.push(659, 2.7);
    synth.push(400, 3);
    auto s = render(synth, static_cast<std::size_t>(firstSamples + samplesFor(8.7, rate)));
    auto last = lastSounding(s);
    ASSERT_TRUE(last);
    auto at = signChanges(s, 0, *last + 1);
    ASSERT_GT(at.size(), 100u);
    double shortest = rate / 659.0 / 2, longest = rate / 400.0 / 2;
    for (std::size_t i = 1; i < at.size(); ++i) {
        double half = at[i] - at[i - 1];
        EXPECT_GE(half, shortest - 1.0) << "half cycle ending at sample " << at[i];
        EXPECT_LE(half, longest + 1.0) << "half cycle ending at sample " << at[i];
    }
    // The steps of the wave never exceed those of the square wave itself.
    for (std::size_t i = 1; i < s.size(); ++i)
        ASSERT_LE(std::abs(s[i] - s[i - 1]), 2 * kA + 1e-6) << "sample " << i;
}

// Harmonics above half the sample rate fold back to frequencies that belong
// to no harmonic of the tone. Averaging over each sample weakens them: at
// 3100 Hz the strongest below 16 kHz lies about 30 dB under the fundamental,
// where plain sampling of the square wave leaves it at about 21 dB.
TEST(ToneSynth, HighHarmonicsFoldBackWeakened) {
    const int rate = 48000;
    const double hz = 3100;
    ToneSynth synth(rate);
    synth.push(hz, 20);
    auto s = render(synth, static_cast<std::size_t>(samplesFor(20, rate)));
    const std::size_t n = 32768, from = 4000;
    ASSERT_GT(s.size(), from + n);

    auto magnitude = [&](double f) {  // Goertzel over a Hann window
        double w = 2 * std::numbers::pi * f / rate, coeff = 2 * std::cos(w);
        double a = 0, b = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
            double c = s[from + i] * window + coeff * a - b;
            b = a;
            a = c;
        }
        return std::sqrt(a * a + b * b - coeff * a * b);
    };
    double fundamental = magnitude(hz);
    double worst = 0, worstAt = 0;
    for (int k = 3; k < 400; k += 2) {
        if (k * hz < rate / 2.0) continue;
        double f = std::fmod(k * hz, rate);
        if (f > rate / 2.0) f = rate - f;
        if (f > 16000 || f < 50 || std::abs(f - std::round(f / hz) * hz) < 50) continue;
        double m = magnitude(f);
        if (m > worst) worst = m, worstAt = f;
    }
    ASSERT_GT(worst, 0);
    EXPECT_LT(20 * std::log10(worst / fundamental), -27.0) << "at " << worstAt << " Hz";
}

TEST(ToneSynth, QueueHoldsThirtyTwoUnfinishedTones) {
    ToneSynth synth(48000);
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(synth.push(500 + i, 1)) << i;
    EXPECT_TRUE(synth.full());
    EXPECT_FALSE(synth.push(900, 1));
    EXPECT_EQ(synth.queued(), 32u);
    // Room again once the first tone has finished.
    render(synth, static_cast<std::size_t>(std::ceil(samplesFor(1, 48000))));
    EXPECT_EQ(synth.queued(), 31u);
    EXPECT_TRUE(synth.push(900, 1));
    EXPECT_FALSE(synth.push(900, 1));

    // Clearing silences within a few milliseconds, without a jump.
    float before = render(synth, 1)[0];
    synth.clear();
    EXPECT_EQ(synth.queued(), 0u);
    auto after = render(synth, 400);
    EXPECT_LE(std::abs(after[0] - before), 2 * kA + 1e-6);
    for (std::size_t i = 100; i < after.size(); ++i) ASSERT_EQ(after[i], 0.0f) << i;
    EXPECT_TRUE(synth.push(900, 1));
}

TEST(ToneSynth, ZeroOrInvalidLengthsTakeNoTime) {
    ToneSynth synth(48000);
    synth.push(400, 0);
    synth.push(400, std::nan(""));
    synth.push(std::nan(""), 1);  // silent, but takes its tick
    render(synth, 1);
    EXPECT_EQ(synth.queued(), 1u);
    auto s = render(synth, 2700);
    EXPECT_FALSE(firstSounding(s));
    EXPECT_EQ(synth.queued(), 0u);
}

// The queue without a sound device, on a clock the test drives.
TEST(ToneSchedule, TonesEndOneAfterAnotherAndTheQueueHoldsThirtyTwo) {
    ToneSchedule q;
    for (int i = 0; i < 31; ++i) q.add(0.0, 1.0);
    EXPECT_FALSE(q.full(0.0));
    q.add(0.0, 1.0);
    EXPECT_TRUE(q.full(0.0));
    EXPECT_DOUBLE_EQ(q.roomAt(), 1.0);
    EXPECT_TRUE(q.full(0.999));
    EXPECT_FALSE(q.full(1.0));
    EXPECT_EQ(q.unfinished(1.0), 31u);
    q.add(1.0, 0.5);  // after the last queued tone, which ends at 32
    EXPECT_EQ(q.unfinished(32.0), 1u);
    EXPECT_EQ(q.unfinished(32.49), 1u);
    EXPECT_EQ(q.unfinished(32.5), 0u);
    // After a silence a tone starts now.
    q.add(100.0, 2.0);
    EXPECT_EQ(q.unfinished(101.9), 1u);
    EXPECT_EQ(q.unfinished(102.0), 0u);
    q.add(200.0, 1.0);
    q.clear();
    EXPECT_EQ(q.unfinished(200.0), 0u);
}

// ---- through SDL ----

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Everything written to file descriptor 2 while it lives.
class CapturedStderr {
public:
    CapturedStderr() : path_(tempPath("stderr")) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() {
        restore();
        std::filesystem::remove(path_);
    }
    std::string text() {
        restore();
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::filesystem::path tempPath(const std::string& what) {
        return std::filesystem::temp_directory_path() /
               ("mk_tone_test_" + std::to_string(::getpid()) + "_" + what);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path path_;
    int saved_ = -1;
};

std::set<std::string> threadIds() {
    std::set<std::string> ids;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(e.path().filename().string());
    return ids;
}

// The signals a thread blocks, from its status in /proc.
std::uint64_t blockedSignals(const std::string& tid) {
    std::ifstream in("/proc/self/task/" + tid + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

// The layout of SDL's disk driver's file. SDL writes the player's mono
// 16-bit samples at its rate, in as many channels as SDL reports for the
// default device: SDL 2's disk driver reports none and writes mono, SDL 2
// over SDL 3 (its compatibility layer) reports and writes stereo.
struct DiskFormat {
    int rate = 48000;
    int channels = 1;
};

DiskFormat reportedDiskFormat() {
    DiskFormat f;
    CapturedStderr quiet;  // the disk driver's warning
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return f;
    char* name = nullptr;
    SDL_AudioSpec device{};
    if (SDL_GetDefaultAudioInfo(&name, &device, 0) == 0 && device.channels > 0) f.channels = device.channels;
    SDL_free(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return f;
}

// The first channel of the file.
std::vector<std::int16_t> readSamples(const std::filesystem::path& path, const DiskFormat& f) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(f.channels);
    std::vector<std::int16_t> s(bytes.size() / frameBytes);
    for (std::size_t i = 0; i < s.size(); ++i) std::memcpy(&s[i], bytes.data() + i * frameBytes, 2);
    return s;
}

// SDL's disk driver writes what the callback renders to a file, a little
// faster than real time.
struct DiskDevice {
    std::filesystem::path file = CapturedStderr::tempPath("disk.raw");
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv output{"SDL_DISKAUDIOFILE", file.string()};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
    DiskFormat format = reportedDiskFormat();
    ~DiskDevice() { std::filesystem::remove(file); }
    std::vector<std::int16_t> samples() const { return readSamples(file, format); }
    double samplesFor(double ticks) const { return ::mk::samplesFor(ticks, format.rate); }
};

// Waits until the disk device's file holds sound followed by a tenth of a
// second of silence.
void waitForSoundToEnd(const DiskDevice& disk) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        auto s = disk.samples();
        auto last = lastSounding(s);
        if (last && s.size() - *last > static_cast<std::size_t>(disk.format.rate / 10)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the disk driver did not write the tones";
}

TEST(SdlTonePlayer, PlaysThroughTheAudioDeviceAtPitchAndLength) {
    DiskDevice disk;
    // A first thread makes a sanitizer's runtime start its own helper thread.
    std::thread([] {}).join();
    auto threadsBefore = threadIds();
    CapturedStderr err;
    {
        auto player = makeSdlTonePlayer();
        player->play(400, 9);
        player->play(800, 9);
        // SDL's threads leave the signals from outside to the program's own.
        std::size_t sdlThreads = 0;
        for (const auto& tid : threadIds()) {
            if (threadsBefore.count(tid)) continue;
            ++sdlThreads;
            std::uint64_t blocked = blockedSignals(tid);
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT})
                EXPECT_TRUE(blocked >> (sig - 1) & 1) << "signal " << sig << ", thread " << tid;
        }
        EXPECT_GE(sdlThreads, 1u);
        waitForSoundToEnd(disk);
    }
    EXPECT_EQ(err.text(), "");

    auto s = disk.samples();
    auto first = firstSounding(s);
    auto last = lastSounding(s);
    ASSERT_TRUE(first && last);
    const int rate = disk.format.rate;
    double tone = disk.samplesFor(9);
    EXPECT_NEAR(double(*last - *first + 1), 2 * tone, 3.0);
    auto boundary = *first + static_cast<std::size_t>(tone);
    EXPECT_NEAR(period(s, *first + 500, boundary - 500), rate / 400.0, 0.3);
    EXPECT_NEAR(period(s, boundary + 500, *last - 500), rate / 800.0, 0.15);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 10922);

    // SDL's audio thread has gone with the player: no thread is left that
    // was not there before (one of those may have ended meanwhile).
    auto newThreads = [&] {
        std::size_t n = 0;
        for (const auto& tid : threadIds()) n += threadsBefore.count(tid) == 0;
        return n;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (newThreads() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(newThreads(), 0u);
}

TEST(SdlTonePlayer, AFullQueueWaitsForTheDeviceToPlayATone) {
    DiskDevice disk;
    {
        auto player = makeSdlTonePlayer();
        for (int i = 0; i < 40; ++i) player->play(i % 2 ? 600 : 900, 0.5);
        waitForSoundToEnd(disk);
    }
    auto s = disk.samples();
    auto first = firstSounding(s);
    auto last = lastSounding(s);
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(double(*last - *first + 1), disk.samplesFor(20), 3.0);
}

// Plays 800 Hz for 2 ticks as the last tone of `player`, which then goes,
// and checks that the device's file holds that tone whole, at its pitch.
void playsTheLastTone(std::unique_ptr<TonePlayer>& player, const DiskDevice& disk) {
    player->play(800, 2);
    waitForSoundToEnd(disk);
    player.reset();
    auto s = disk.samples();
    auto first = firstSounding(s);
    auto last = lastSounding(s);
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(double(*last - *first + 1), disk.samplesFor(2), 3.0);
    EXPECT_NEAR(period(s, *first + 200, *last - 200), disk.format.rate / 800.0, 0.3);
}

TEST(SdlTonePlayer, StopSilencesAndALaterToneSoundsAgain) {
    DiskDevice disk;
    auto player = makeSdlTonePlayer();
    player->play(400, 200);  // 11 seconds
    player->stop();
    // Stopping closed the device, so the file holds what played until then.
    EXPECT_LT(disk.samples().size(), disk.samplesFor(18));

    playsTheLastTone(player, disk);
}

// Waits (10 s at most) for the player to ask for its tend().
bool askedToTend(TonePlayer& player) {
    struct pollfd fd = {player.wakeFd(), POLLIN, 0};
    return ::poll(&fd, 1, 10000) == 1 && (fd.revents & POLLIN);
}

// How many threads there are that were not in `before`, once that number
// has settled at `expected` (a joined thread may linger a moment in /proc).
std::size_t newThreadsSettlingAt(const std::set<std::string>& before, std::size_t expected) {
    auto count = [&] {
        std::size_t n = 0;
        for (const auto& tid : threadIds()) n += before.count(tid) == 0;
        return n;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (count() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return count();
}

// A second after the last tone the device closes and the player asks the
// thread that made it to end SDL's audio. With ALSA (here its null device)
// that ends the hot-plug thread, which wakes ten times a second: after
// tend() only the player's own thread is left. The next tone starts it all
// again, and the same silence ends it again.
TEST(SdlTonePlayer, SilenceEndsSdlsAudioOnTendAndTheNextToneStartsItAgain) {
    std::thread([] {}).join();  // a sanitizer's helper thread, if any, now
    const std::filesystem::path home = CapturedStderr::tempPath("alsa_home");
    std::filesystem::create_directories(home);
    std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
    ScopedEnv homeDir("HOME", home.string());
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const auto before = threadIds();
    CapturedStderr err;
    {
        auto player = makeSdlTonePlayer();
        ASSERT_GE(player->wakeFd(), 0);
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            player->play(440, 1);
            ASSERT_TRUE(askedToTend(*player));
            // The device is closed: the keeper and what SDL's audio keeps
            // running (SDL 2: ALSA's hot-plug thread; SDL 3 may keep none).
            EXPECT_GE(newThreadsSettlingAt(before, 2), 1u);
            player->tend();
            EXPECT_EQ(newThreadsSettlingAt(before, 1), 1u);
        }
    }
    EXPECT_EQ(newThreadsSettlingAt(before, 0), 0u);
    EXPECT_EQ(err.text(), "");
    std::filesystem::remove_all(home);
}

// After SDL's audio has ended, a tone plays as the first one did.
TEST(SdlTonePlayer, AToneAfterTheAudioEndedSounds) {
    DiskDevice disk;
    auto player = makeSdlTonePlayer();
    player->play(400, 2);
    ASSERT_TRUE(askedToTend(*player));
    player->tend();
    std::filesystem::remove(disk.file);  // the device writes a new one
    playsTheLastTone(player, disk);
}

// No device: the driver does not exist, or ALSA finds no such device (and
// would print its complaints on the terminal). The tones still take their
// time and nothing is printed.
TEST(SdlTonePlayer, WithoutADeviceTonesPassSilentlyAtTheirPace) {
    struct Case {
        const char* driver;
        const char* device;
    };
    for (Case c : {Case{"nosuchdriver", "nosuchdevice"}, Case{"alsa", "nosuchdevice"}}) {
        SCOPED_TRACE(c.driver);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        ScopedEnv device("AUDIODEV", c.device);
        CapturedStderr err;
        auto player = makeSdlTonePlayer();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 33; ++i) player->play(440, 1);
        auto waited = std::chrono::steady_clock::now() - start;
        player->stop();
        player->play(440, 1);
        player.reset();
        EXPECT_GE(std::chrono::duration<double>(waited).count(), 1 / kTicksPerSecond);
        EXPECT_EQ(err.text(), "");
    }
}

}  // namespace
}  // namespace mk
