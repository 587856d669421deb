/*
 * Blocks the calling thread until the queue takes its tone.
 */
#include "sound/tone_player.hpp"

#include <thread>

namespace mk {

// Each refusal asks untilRoom afresh, since one sleep may fall short.
void TonePlayer::play(double hz, double ticks) {
    while (!tryPlay(hz, ticks)) std::this_thread::sleep_for(untilRoom());
}

}  // namespace mk
