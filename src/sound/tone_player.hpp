// The speaker of a front end: a queue of at most 32 tones played in the
// background.
#pragma once

#include <chrono>
#include <memory>

#include "sound/tone_synth.hpp"

namespace mk {

class TonePlayer {
public:
    virtual ~TonePlayer() = default;
    // Queues `hz` (30000 is a rest) for `ticks` clock ticks; false, and
    // nothing queued, while 32 tones are unfinished.
    virtual bool tryPlay(double hz, double ticks) = 0;
    // About how long until a tone finishes and makes room (a caller that
    // wakes too early simply asks again).
    virtual std::chrono::nanoseconds untilRoom() = 0;
    // Queues a tone, sleeping until there is room.
    void play(double hz, double ticks);
    // Silences and empties the queue.
    virtual void stop() = 0;

    // The player's work for the thread that made it (and that alone calls
    // it): a front end's wait watches wakeFd() (-1: nothing to watch) and,
    // once it is readable, calls tend(). That never waits for the device;
    // ending SDL's audio on ALSA may take a tenth of a second.
    virtual int wakeFd() const { return -1; }
    virtual void tend() {}
};

// The tones' pace without a device: the queue of 32 kept on a clock in
// seconds that the subclass gives; each tone ends its length after the one
// before it.
class PacedTonePlayer : public TonePlayer {
public:
    bool tryPlay(double hz, double ticks) override;
    std::chrono::nanoseconds untilRoom() override;
    void stop() override { schedule_.clear(); }

protected:
    // Seconds on a steady clock.
    virtual double secondsNow() const = 0;

private:
    ToneSchedule schedule_;
};

// A player without a device: the tones pass in silence at their pace, on
// the steady clock. For a front end whose sound cannot start at all (no
// memory for the real one).
std::unique_ptr<TonePlayer> makeSilentTonePlayer();

// The players: makeSdlTonePlayer (sound/sdl_tone_player.hpp) in the SDL
// module, makeLazyTonePlayer (sdl_module/lazy_tone_player.hpp) in the
// program.

}  // namespace mk
