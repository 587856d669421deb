// The speaker of the terminal console: a queue of at most 32 tones played in
// the background.
#pragma once

#include <memory>

namespace mk {

class TonePlayer {
public:
    virtual ~TonePlayer() = default;
    // Queues `hz` (30000 is a rest) for `ticks` clock ticks; returns at once
    // unless 32 tones are queued, then sleeps until there is room.
    virtual void play(double hz, double ticks) = 0;
    // Silences and empties the queue.
    virtual void stop() = 0;
};

// Plays through SDL2's audio device; without one, tones are consumed at
// their pace in silence and nothing is reported.
std::unique_ptr<TonePlayer> makeTonePlayer();

}  // namespace mk
