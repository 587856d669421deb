// What the dialogs of every subsystem share: the answer to a refused key, the
// colours of the panels drawn over the title screen, and the framed
// background that the title screen and the instructions stand on.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/press_zones.hpp"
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

namespace mk {

// A menu line: the text drawn at (row, column), its choice's digit first.
struct MenuItem {
    int row;
    int column;
    const char* text;  // ASCII
};
// A press on a menu's line stands for its digit; the screen reader hears the
// question and the choices.
PressZones menuZones(std::initializer_list<MenuItem> items, std::string_view question);

// The J and the N of "(J/N)" in `text`, drawn at (row, column) in code page
// 437, stand for J and N.
PressZones yesNoZones(int row, int column, std::string_view cp437Text, std::string spoken);

// "Druk op een toets" and every other wait for any key: a press anywhere
// stands for Enter.
PressZones anyKeyZones(const Console& console, std::string spoken);
// No zone to press, only what a screen reader hears: a question whose field
// declares its own zones, the program's end.
PressZones spokenOnly(std::string spoken);

}  // namespace mk
