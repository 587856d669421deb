// Start-up, the main loop, the main menu, the title screen, the failure trap
// and the error beep.
#pragma once

#include <string>
#include <vector>

#include "match/game_state.hpp"

namespace mk {

void startUp(Game& game);
void initGlobals(Game& game);
void runMainLoop(Game& game);
// Leaves whatever runs below the main loop; the loop goes on at its test.
[[noreturn]] void abandonToMainMenu(Game& game);

void showMainMenu(Game& game);

void showTitleScreen(Game& game);
void drawFramedBackground(Game& game);
void drawTitleBanner(Game& game);
void drawMakersNotice(Game& game);
// The six banner lines in code page 437 (shared with the tests).
std::vector<std::string> titleBannerLines();
extern const char* const kMakersNotice;

// The failure trap: reports "Fout <code> op adres <place>" on row 25 and lets
// the program go on; code 242 ends the program at once.
void handleRunFailure(Game& game, int code, int place);
// 200 Hz for 2 ticks: every dialog's answer to a key it does not accept.
void errorBeep(Game& game);

// Colours of the title screen and of the dialog panels drawn over it.
struct Colours {
    int foreground;
    int background;
};
Colours panelColours(const Game& game);  // 15 on 4, or 15 on 0 in monochrome

}  // namespace mk
