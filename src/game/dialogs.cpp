#include "game/dialogs.hpp"

#include <string>

namespace mk {

void errorBeep(Game& game) { game.console.tone(200, 2); }

Colours panelColours(const Game& game) {
    return game.state.monochrome() ? Colours{15, 0} : Colours{15, 4};
}

void drawFramedBackground(Game& game) {
    Console& con = game.console;
    const bool mono = game.state.monochrome();
    con.hideCursor();
    con.setColours(15, 0);
    con.clearScreen();
    con.setColours(15, mono ? 0 : 2);
    const std::string shades(79, '\xB0');
    const std::string horizontal(71, '\xCD');
    con.writeAt(1, 1, shades);
    con.writeAt(2, 1, "\xB0\xB0\xB0\xC9" + horizontal + "\xBB\xB0\xB0\xB0");
    for (int row = 3; row <= 22; ++row) {
        con.writeAt(row, 1, "\xB0\xB0\xB0\xBA");
        con.writeAt(row, 76, "\xBA\xB0\xB0\xB0");
    }
    con.writeAt(23, 1, "\xB0\xB0\xB0\xC8" + horizontal + "\xBC\xB0\xB0\xB0");
    con.writeAt(24, 1, shades);
    const Colours panel = panelColours(game);
    con.setColours(panel.foreground, panel.background);
    const std::string blanks(71, ' ');
    for (int row = 3; row <= 22; ++row) con.writeAt(row, 5, blanks);
}

}  // namespace mk
