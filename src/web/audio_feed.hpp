// The page's tones, before they reach WebAudio: the square wave of the tone
// synthesiser cut into blocks, each given the moment of the audio clock at
// which it starts, so that the blocks join without a gap. Only a short lead
// is rendered ahead of the audio clock, so the sound still follows the game
// when it stops the tones; while nothing sounds, nothing is rendered and no
// wake-up is asked for. A tone queued while the sound handed over is still
// playing starts when that ends, not on top of it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "sound/tone_synth.hpp"

namespace mk::web {

class AudioFeed {
public:
    // Seconds of sound rendered ahead of the audio clock.
    static constexpr double kLead = 0.12;
    // The next blocks are rendered when this much is still ahead.
    static constexpr double kLowWater = 0.06;
    // Where sound starts after silence: this far after the moment it was
    // queued, so the first block is not late.
    static constexpr double kStartDelay = 0.03;
    static constexpr std::size_t kBlock = 1024;  // samples

    // A block of samples and the audio time at which it starts.
    using Sink = std::function<void(const float* samples, std::size_t count, double at)>;

    explicit AudioFeed(int sampleRate);

    int sampleRate() const { return synth_.sampleRate(); }
    // Queues a tone; false when the synthesiser's queue is full.
    bool push(double hz, double ticks) { return synth_.push(hz, ticks); }
    // Forgets every tone; the page silences what it had already been given.
    void clear();
    // Hands `sink` the blocks due by audio time `now`.
    void pump(double now, const Sink& sink);
    // The audio time at which pump is due next; nothing while silent.
    std::optional<double> nextPump() const;

private:
    ToneSynth synth_;
    std::vector<float> block_;
    // The start of the next block: while sounding, and after it the end of
    // the sound last handed over.
    std::optional<double> next_;
};

}  // namespace mk::web
