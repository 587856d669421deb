// The terminal's speaker, which maps no SDL until it is first used: the
// first tone loads the SDL module on the calling thread (the program's own,
// where SDL's hints and audio subsystem must be set up), and from then on
// every call goes to the module's tone player. When the module cannot be
// loaded the tones pass in silence at their pace on the steady clock, as
// without a sound device; the load is not tried again.
#pragma once

#include <functional>
#include <memory>

#include "sound/tone_player.hpp"

namespace mk {

// Makes the real player, or null when there is none to be had.
using TonePlayerLoader = std::function<std::unique_ptr<TonePlayer>()>;

// The lazy player on `load`, called at the first tone at most once.
std::unique_ptr<TonePlayer> makeLazyTonePlayer(TonePlayerLoader load);

}  // namespace mk
