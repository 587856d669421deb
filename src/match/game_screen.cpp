// The game screen of a round, in the 40-column colour layout and the
// 80-column monochrome layout.
#include <string>
#include <string_view>

#include "board_ui/geometry.hpp"
#include "console/cp437.hpp"
#include "game/text.hpp"
#include "match/match.hpp"

namespace mk {

// The declaration in match.hpp gives this constant external linkage; alone it would be local to
// this file. Its seven characters make the title rows come out at 39 and 79 columns: 1 + 21 + 9 +
// 7 + 1 and 1 + 21 + 49 + 7 + 1.
const char* const kMakersMark = "MS 2026";

namespace {

const char* const kTitle = "MOLVELDERSKAMPIOENTJE";

// Writes in the colours in force, over a bar already drawn. `centre` allows for the 8 characters
// of "Niveau: ": with 33 and a name of 9 the text starts at column 12 and ends at 28, the middle
// of 39 columns.
void drawLevelLine(Game& game, int centre) {
    const GameState& s = game.state;
    if (!s.computerPlays()) return;
    const std::string& name = s.levelName[s.level];
    game.console.writeAt(24, (centre - static_cast<int>(name.size())) / 2, "Niveau: " + name);
}

// The 13 rows of the board from row 6, in the current colours: a blank row
// above and below, grid lines on rows 10 and 14, cell rows between.
void drawBoard(Console& con, int column, std::string_view cellRow, std::string_view lineRow) {
    // Converted before it is measured: a grid character is three bytes in UTF-8 but one in code
    // page 437, so the blank edge would otherwise be too wide.
    const std::string cells = cp437(cellRow);
    const std::string edge(cells.size(), ' ');
    const std::string line = cp437(lineRow);
    for (int row = 6; row <= 18; ++row) {
        const bool outer = row == 6 || row == 18;
        const bool between = row == 10 || row == 14;
        con.writeAt(row, column, outer ? edge : between ? line : cells);
    }
}

void drawPlayers(Game& game, int centre1, int centre2) {
    Console& con = game.console;
    const GameState& s = game.state;
    con.setColours(7, 0);
    const int len1 = static_cast<int>(s.playerName[1].size());
    const int len2 = static_cast<int>(s.playerName[2].size());
    // The two names round differently so that equal lengths mirror each other about the middle. In
    // colour, names of 5 take columns 2 to 6 and 34 to 38, both 14 to 18 away from column 20.
    con.writeAt(12, centre1 - (len1 + 1) / 2, s.playerName[1]);
    con.writeAt(12, centre2 - len2 / 2, s.playerName[2]);
    con.writeAt(kSymbolRow, symbolColumn(s, 1), s.playerSymbol[1]);
    con.writeAt(kSymbolRow, symbolColumn(s, 2), s.playerSymbol[2]);
}

void drawColourScreen(Game& game) {
    Console& con = game.console;
    const std::string bar(39, ' ');
    con.setColours(0, 2);
    con.writeAt(1, 1, bar);
    con.writeAt(3, 1, bar);
    con.writeAt(3, 16, "Ronde:" + formatPlain(game.state.roundNumber) + "   ");
    con.writeAt(24, 1, bar);
    drawLevelLine(game, 33);

    con.setColours(0, 7);
    con.writeAt(2, 1, std::string(" ") + kTitle + std::string(9, ' ') + kMakersMark + " ");

    con.setColours(15, 4);
    drawBoard(con, 11, "      │     │      ", " ─────┼─────┼───── ");

    drawPlayers(game, 5, 36);
}

void drawMonochromeScreen(Game& game) {
    Console& con = game.console;
    const std::string bar(79, ' ');
    con.setColours(0, 7);
    con.writeAt(1, 1, bar);
    con.writeAt(3, 1, bar);
    con.writeAt(3, 36, "Ronde:" + formatPlain(game.state.roundNumber) + "   ");
    con.writeAt(24, 1, bar);
    drawLevelLine(game, 73);

    con.setColours(7, 0);
    con.writeAt(2, 1, std::string(" ") + kTitle + std::string(49, ' ') + kMakersMark + " ");
    const std::string shade = cp437("░");
    // The shaded border takes columns 1 and 79; showResults keeps it by blanking only what lies
    // between.
    for (int row = 4; row <= 23; ++row) {
        con.writeAt(row, 1, shade);
        con.writeAt(row, 79, shade);
    }

    con.setColours(15, 0);
    drawBoard(con, 28, "        │       │        ", " ───────┼───────┼─────── ");

    drawPlayers(game, 15, 66);
}

}  // namespace

// Draws over what is there without clearing or switching the text mode: playMatch has to set 40
// columns before the colour layout.
void drawGameScreen(Game& game) {
    game.console.hideCursor();
    if (game.state.monochrome())
        drawMonochromeScreen(game);
    else
        drawColourScreen(game);
    printScores(game);
    game.console.pause(0.5);
}

// Also called during a round to refresh the scores. It leaves colours 7 on 0 in force, so a caller
// that goes on drawing has to set its own.
void printScores(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    const bool mono = s.monochrome();
    con.setColours(7, 0);
    con.writeAt(15, mono ? 11 : 1, formatScore(s.score[1]));
    con.writeAt(15, mono ? 63 : 33, formatScore(s.score[2]));
}

}  // namespace mk
