// The level and round-count menus that finish the set-up of a match.
#include <string>

#include "game/dialogs.hpp"
#include "setup/setup.hpp"

namespace mk {

namespace {

// Draws a menu on the set-up panel and waits for 1, 2 or 3, which it returns
// as a number. Escape abandons the set-up; every other key beeps.
int askOneTwoThree(Game& game, const MenuItem (&lines)[4]) {
    Console& con = game.console;
    const Colours panel = panelColours(game);
    con.hideCursor();
    con.setColours(panel.foreground, panel.background);
    const std::string panelRow(71, ' ');
    for (int row = 11; row <= 22; ++row) con.writeAt(row, 5, panelRow);
    const PressZoneScope zones(con, drawMenu(con, lines));

    con.drainKeys();
    for (;;) {
        const Key key = con.pollKey();
        if (key.empty()) continue;
        if (key == keys::escape) abandonToMainMenu(game);
        if (key == "1" || key == "2" || key == "3") return key[0] - '0';
        errorBeep(game);
    }
}

constexpr MenuItem kLevelMenu[4] = {
    {15, 33, "1. Beginners"},
    {16, 33, "2. Gevorderden"},
    {17, 33, "3. Experts"},
    {20, 31, "Kies het spelniveau"},
};

constexpr MenuItem kRoundCountMenu[4] = {
    {15, 34, "1. 1 ronde"},
    {16, 34, "2. 10 ronden"},
    {17, 34, "3. 100 ronden"},
    {20, 27, "Kies het aantal spelronden"},
};

}  // namespace

void chooseLevel(Game& game) {
    // Between two persons the level is neither asked nor changed.
    if (!game.state.computerPlays()) return;
    game.state.level = static_cast<std::int16_t>(askOneTwoThree(game, kLevelMenu));
}

void chooseRoundCount(Game& game) {
    static constexpr std::int16_t kRounds[] = {0, 1, 10, 100};
    game.state.roundsPerMatch = kRounds[askOneTwoThree(game, kRoundCountMenu)];
}

}  // namespace mk
