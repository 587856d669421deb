#include "web/audio_feed.hpp"

#include <cmath>

namespace mk::web {

AudioFeed::AudioFeed(int sampleRate) : synth_(sampleRate), block_(kBlock) {}

void AudioFeed::clear() {
    synth_ = ToneSynth(synth_.sampleRate());
    next_.reset();
}

void AudioFeed::pump(double now, const Sink& sink) {
    // What was handed over plays out by itself.
    if (synth_.silent()) return;
    // A tone queued while what was handed over still plays starts where
    // that ends, as the tones of a queue do. After silence, or when the
    // page fell behind (a throttled tab), the sound starts afresh a little
    // ahead of the clock, on a whole sample so that the blocks after it do
    // too.
    if (!next_ || *next_ < now) {
        const double rate = synth_.sampleRate();
        next_ = std::round((now + kStartDelay) * rate) / rate;
    }
    while (*next_ < now + kLead && !synth_.silent()) {
        synth_.render(block_.data(), block_.size());
        std::size_t count = block_.size();
        // The last block ends with the sound: the silence after it is not
        // handed over, so that the next tone can follow at once.
        if (synth_.silent())
            while (count > 0 && block_[count - 1] == 0.0f) --count;
        if (count > 0) sink(block_.data(), count, *next_);
        *next_ += static_cast<double>(count) / synth_.sampleRate();
    }
}

std::optional<double> AudioFeed::nextPump() const {
    if (synth_.silent()) return std::nullopt;
    if (!next_) return 0.0;
    return *next_ - kLowWater;
}

}  // namespace mk::web
