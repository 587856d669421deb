// Start-up, the main loop, the main menu, the title screen and the failure
// trap.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/game_state.hpp"

namespace mk {

void startUp(Game& game);
void initGlobals(Game& game);
// What the main loop tells a front end that keeps a match through a restart
// of the program (the page, across a reload); each may be empty.
struct MainLoopWatch {
    // The main menu is about to be drawn: no match is being set up or
    // played.
    std::function<void()> atMainMenu;
    // Choice 1 has been read: the set-up of a match begins.
    std::function<void()> matchBegins;
};
void runMainLoop(Game& game, const MainLoopWatch& watch = {});
// What the main loop does with an abandoned match before it carries on at
// its test: the sound stopped, the colour display back to 80 columns, the
// title screen drawn.
void clearAbandonedMatch(Game& game);

void showMainMenu(Game& game);

void showTitleScreen(Game& game);
void drawTitleBanner(Game& game);
void drawMakersNotice(Game& game);
// The six banner lines in code page 437 (shared with the tests).
std::vector<std::string> titleBannerLines();
extern const char* const kMakersNotice;

// The failure trap: reports "Fout <code> op adres <place>" on row 25 and lets
// the program go on; code 242 ends the program at once.
void handleRunFailure(Game& game, int code, int place);

}  // namespace mk
