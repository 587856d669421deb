// "Spel afbreken? (J/N)": the question behind every Escape during a match,
// with the screen kept and put back around it.
#include <string>

#include "board_ui/board_ui.hpp"
#include "console/cp437.hpp"
#include "shell/shell.hpp"

namespace mk {

namespace {

bool isAnswer(const Key& key) {
    const std::string upper = upperCase(key);
    return upper == "J" || upper == "N";
}

// The cell where saveScreen finds the current colours: next to the last
// column of the bottom row.
int probeColumn(const Game& game) { return game.state.monochrome() ? 79 : 39; }

}  // namespace

void saveScreen(Game& game, int& row, int& column, int& background, int& foreground) {
    Console& con = game.console;
    row = con.cursorRow();
    column = con.cursorColumn();
    con.writeAt(25, probeColumn(game), " ");
    const int attribute = con.readAttribute(25, probeColumn(game));
    foreground = attribute % 16;
    background = (attribute - foreground) / 16;
    con.setColours(7, 0);
    con.writeAt(25, probeColumn(game), " ");
    con.copyScreenOut(game.screenBuffer);
}

void restoreScreen(Game& game, int row, int column, int background, int foreground) {
    Console& con = game.console;
    con.copyScreenIn(game.screenBuffer);
    con.moveCursor(row, column);
    con.setColours(foreground, background % 8);
}

void confirmAbort(Game& game) {
    Console& con = game.console;
    const bool mono = game.state.monochrome();
    int row = 0, column = 0, background = 0, foreground = 0;
    saveScreen(game, row, column, background, foreground);

    const int left = mono ? 27 : 7;
    if (mono)
        con.setColours(0, 7);
    else
        con.setColours(15, 1);
    con.writeAt(11, left, cp437("╔════════════════════════╗"));
    con.writeAt(12, left, cp437("║                        ║"));
    con.writeAt(13, left, cp437("║  Spel afbreken? (J/N)  ║"));
    con.writeAt(14, left, cp437("║                        ║"));
    con.writeAt(15, left, cp437("╚════════════════════════╝"));

    con.drainKeys();
    Key key = con.readKey();
    while (!isAnswer(key)) {
        key = con.pollKey();
        if (!key.empty() && !isAnswer(key)) {
            errorBeep(game);
            key.clear();
        }
    }

    if (upperCase(key) == "J") {
        if (!mono) con.setTextMode(80);
        showTitleScreen(game);
        abandonToMainMenu(game);
    }
    restoreScreen(game, row, column, background, foreground);
}

void checkForEscape(Game& game) {
    if (game.console.readKey() == keys::escape) confirmAbort(game);
}

void drainKeysWithAbort(Game& game) {
    for (Key key = game.console.readKey(); !key.empty(); key = game.console.readKey())
        if (key == keys::escape) confirmAbort(game);
}

}  // namespace mk
