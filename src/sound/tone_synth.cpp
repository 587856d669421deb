#include "sound/tone_synth.hpp"

#include <algorithm>
#include <cmath>

#include "console/console.hpp"
#include "console/rounding.hpp"

namespace mk {

namespace {

constexpr double kFadeSeconds = 0.002;

// The antiderivative of the unit square wave (+1 for the first half of a
// cycle, -1 for the second) over one cycle, in cycles. It returns to 0 at
// the end of the cycle, so it repeats with the wave.
double squareIntegral(double phase) { return phase < 0.5 ? phase : 1.0 - phase; }

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : rate_(sampleRate), gainStep_(1.0 / std::max(1.0, kFadeSeconds * sampleRate)) {}

bool ToneSynth::push(double hz, double ticks) {
    if (full()) return false;
    double samples = ticks > 0 ? ticks * rate_ / kTicksPerSecond : 0.0;  // NaN gives 0
    if (!std::isfinite(samples)) samples = 0;
    queue_.push_back(Tone{hz, samples});
    return true;
}

double ToneSynth::samplesLeftInFront() const {
    return queue_.empty() ? 0.0 : std::max(0.0, queue_.front().samples - position_);
}

void ToneSynth::clear() {
    queue_.clear();
    position_ = 0;
}

bool ToneSynth::audible(double hz) const { return hz > 0 && hz < rate_ / 2.0; }

double ToneSynth::oscillate(double hz, double samples) {
    if (!audible(hz)) return 0;
    double cyclesPerSample = hz / rate_;
    double start = phase_;
    double end = start + cyclesPerSample * samples;
    phase_ = end - std::floor(end);
    if (phase_ >= 1.0) phase_ = 0;
    // Whole cycles between start and end add nothing.
    return (squareIntegral(phase_) - squareIntegral(start)) / cyclesPerSample;
}

float ToneSynth::nextSample() {
    // Full gain while a tone sounds, except that a tone running into silence
    // fades so as to reach 0 at its end.
    double target = 0;
    if (!queue_.empty() && audible(queue_.front().hz)) {
        bool silenceFollows = queue_.size() < 2 || !audible(queue_[1].hz);
        double left = queue_.front().samples - position_;
        target = silenceFollows && left * gainStep_ <= gain_ ? 0 : 1;
    }
    gain_ = gain_ < target ? std::min(target, gain_ + gainStep_)
                           : std::max(target, gain_ - gainStep_);

    double integral = 0;
    double remaining = 1.0;
    while (remaining > 0) {
        if (queue_.empty()) {
            integral += oscillate(lastHz_, remaining);
            break;
        }
        const Tone& tone = queue_.front();
        double span = std::min(remaining, tone.samples - position_);
        if (span < 0) span = 0;
        if (audible(tone.hz)) lastHz_ = tone.hz;
        // A rest carries on the last tone, which has faded to nothing by now
        // (or is fading after a stop).
        integral += oscillate(lastHz_, span);
        position_ += span;
        remaining -= span;
        if (position_ >= tone.samples) {
            queue_.pop_front();
            position_ = 0;
        }
    }
    return static_cast<float>(kAmplitude * gain_ * integral);
}

void ToneSynth::render(float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = nextSample();
}

void ToneSynth::render(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(roundHalfAway(static_cast<double>(nextSample() * 32767.0f)));
}

void ToneSchedule::forgetFinished(double now) {
    while (!ends_.empty() && ends_.front() <= now) ends_.pop_front();
}

bool ToneSchedule::full(double now) {
    forgetFinished(now);
    return ends_.size() >= kToneQueueCapacity;
}

void ToneSchedule::add(double now, double seconds) {
    forgetFinished(now);
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    double start = ends_.empty() ? now : std::max(now, ends_.back());
    ends_.push_back(start + seconds);
}

std::size_t ToneSchedule::unfinished(double now) {
    forgetFinished(now);
    return ends_.size();
}

}  // namespace mk
