// What the dialogs of every subsystem share: the answer to a refused key, the
// colours of the panels drawn over the title screen, and the framed
// background that the title screen and the instructions stand on.
#pragma once

#include "game/game_state.hpp"

namespace mk {

// 200 Hz for 2 ticks: every dialog's answer to a key it does not accept.
void errorBeep(Game& game);

struct Colours {
    int foreground;
    int background;
};
// The title screen's panel and the dialogs drawn on it: 15 on 4, or 15 on 0
// in monochrome.
Colours panelColours(const Game& game);

// The shaded screen with its double frame and the empty panel inside (rows 3
// to 22, columns 5 to 75) in the panel colours, which stay current.
void drawFramedBackground(Game& game);

}  // namespace mk
