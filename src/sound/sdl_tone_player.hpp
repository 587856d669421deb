// The tone player on SDL2's audio, in the SDL module only.
#pragma once

#include <memory>

#include "sound/tone_player.hpp"

namespace mk {

// Plays through SDL2's audio device; without one, tones are consumed at
// their pace in silence and nothing is reported. The device runs only while
// there is something to play: a second after the last tone it is closed,
// and the next tone opens it again, so a quiet game costs nothing. SDL's
// hints and its audio subsystem are set up and ended on the thread that
// makes the player (the one that runs SDL's video too, if any): the
// subsystem ends at the tend() that follows the closing, and starts again
// with the next tone.
std::unique_ptr<TonePlayer> makeSdlTonePlayer();

}  // namespace mk
