// The speaker's sound, made without any audio library: the queue of tones
// and the square wave rendered from it, and the queue kept on a clock alone
// for when there is no sound device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace mk {

inline constexpr std::size_t kToneQueueCapacity = 32;

// Renders queued tones as a square wave at a third of full scale.
//
// Each sample is the average of the ideal square wave over the sample's
// period (a box filter), so high harmonics are damped instead of folding
// back as audible aliases. The oscillator's phase runs on from one tone into
// the next, and the averaging spans a tone change inside a sample, so
// successive tones join without a click. A tone that starts after silence
// fades in, and one that is followed by silence fades out, over about 2 ms
// within its own length. Frequencies the output cannot carry (from half the
// sample rate up, which takes in the 30000 Hz rest) are silent.
//
// Not thread-safe: the owner locks around it.
class ToneSynth {
public:
    static constexpr float kAmplitude = 1.0f / 3.0f;

    explicit ToneSynth(int sampleRate);

    int sampleRate() const { return rate_; }
    // Queues `hz` for `ticks` clock ticks (fractions allowed). False, and
    // nothing queued, when kToneQueueCapacity tones are unfinished.
    bool push(double hz, double ticks);
    // Tones not yet finished: the one sounding and those waiting.
    std::size_t queued() const { return queue_.size(); }
    bool full() const { return queue_.size() >= kToneQueueCapacity; }
    // Samples until the sounding tone ends (0 when none is queued).
    double samplesLeftInFront() const;
    // Nothing queued and no fade still to render: the output stays silent.
    bool silent() const { return queue_.empty() && gain_ == 0; }
    // Empties the queue; a tone that was sounding fades out within about
    // 2 ms.
    void clear();

    // The next `count` samples, in [-1, 1] or as signed 16-bit values.
    void render(float* out, std::size_t count);
    void render(std::int16_t* out, std::size_t count);

private:
    struct Tone {
        double hz;
        double samples;  // length, fractions allowed
    };

    bool audible(double hz) const;
    // The integral of the unit square wave over `samples` samples of `hz`,
    // advancing the phase.
    double oscillate(double hz, double samples);
    float nextSample();

    int rate_;
    double gainStep_;   // gain change per sample while fading
    std::deque<Tone> queue_;
    double position_ = 0;  // samples into the front tone
    double phase_ = 0;     // in cycles, 0 <= phase < 1; the first half is high
    double gain_ = 0;
    double lastHz_ = 0;    // the latest audible frequency, for a fade after it
};

// The queue of tones when nothing plays them: each tone ends its duration
// after the end of the tone before it, or after `now` when that has passed.
// Times are in seconds on any steady clock, or in one other unit throughout
// (the headless console's clock ticks).
class ToneSchedule {
public:
    // Forgets the tones finished by `now`; true when kToneQueueCapacity
    // remain.
    bool full(double now);
    // When the oldest unfinished tone ends (meaningful when not empty).
    double roomAt() const { return ends_.front(); }
    // Queues a tone of `seconds` (the caller has made room).
    void add(double now, double seconds);
    std::size_t unfinished(double now);
    void clear() { ends_.clear(); }

private:
    void forgetFinished(double now);

    std::deque<double> ends_;
};

}  // namespace mk
