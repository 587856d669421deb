// The game screen of a round: one drawing over two tables, the 40-column
// colour layout and the 80-column monochrome layout.
#include <string>
#include <string_view>

#include "board_ui/geometry.hpp"
#include "console/cp437.hpp"
#include "game/dialogs.hpp"
#include "game/text.hpp"
#include "match/match.hpp"

namespace mk {

// The declaration in match.hpp gives this constant external linkage; alone it would be local to
// this file. Its seven characters make the title rows come out at 39 and 79 columns: 1 + 21 + 9 +
// 7 + 1 and 1 + 21 + 49 + 7 + 1.
const char* const kMakersMark = "MS 2026";

namespace {

const char* const kTitle = "MOLVELDERSKAMPIOENTJE";

// Where the game screen stands and in which colours, one table per display
// kind.
struct GameScreenLayout {
    int width;            // the bars on rows 1, 2, 3 and 24 run from column 1
    Colours bars;         // rows 1, 3 and 24
    int roundColumn;      // "Ronde:" on row 3
    int levelCentre;      // "Niveau: " on row 24 at (centre - length of the level) div 2
    Colours titleBar;     // row 2, and the shaded sides
    bool shadedSides;     // "░" in the first and the last column, rows 4 to 23
    Colours board;
    int boardColumn;      // the board's first column, rows 6 to 18
    const char* cellRow;  // rows 7 to 9, 11 to 13 and 15 to 17
    const char* lineRow;  // rows 10 and 14
    int nameCentre[2];    // player 1's name from centre - (length + 1) div 2,
                          // player 2's from centre - length div 2, on row 12
    int scoreColumn[2];   // row 15
};

constexpr GameScreenLayout kColourScreen{
    39, {0, 2}, 16, 33, {0, 7}, false,
    {15, 4}, 11, "      │     │      ", " ─────┼─────┼───── ",
    {5, 36}, {1, 33},
};

constexpr GameScreenLayout kMonochromeScreen{
    79, {0, 7}, 36, 73, {7, 0}, true,
    {15, 0}, 28, "        │       │        ", " ───────┼───────┼─────── ",
    {15, 66}, {11, 63},
};

const GameScreenLayout& layoutFor(const GameState& s) {
    return s.monochrome() ? kMonochromeScreen : kColourScreen;
}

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

void drawPlayers(Game& game, const GameScreenLayout& layout) {
    Console& con = game.console;
    const GameState& s = game.state;
    con.setColours(7, 0);
    const int len1 = static_cast<int>(s.playerName[1].size());
    const int len2 = static_cast<int>(s.playerName[2].size());
    con.writeAt(12, layout.nameCentre[0] - (len1 + 1) / 2, s.playerName[1]);
    con.writeAt(12, layout.nameCentre[1] - len2 / 2, s.playerName[2]);
    con.writeAt(kSymbolRow, symbolColumn(s, 1), s.playerSymbol[1]);
    con.writeAt(kSymbolRow, symbolColumn(s, 2), s.playerSymbol[2]);
}

}  // namespace

void drawGameScreen(Game& game) {
    Console& con = game.console;
    const GameScreenLayout& layout = layoutFor(game.state);
    con.hideCursor();

    const std::string bar(layout.width, ' ');
    con.setColours(layout.bars.foreground, layout.bars.background);
    con.writeAt(1, 1, bar);
    con.writeAt(3, 1, bar);
    con.writeAt(3, layout.roundColumn, "Ronde:" + formatPlain(game.state.roundNumber) + "   ");
    con.writeAt(24, 1, bar);
    drawLevelLine(game, layout.levelCentre);

    // A blank, the title, the maker's mark and a blank fill the bar.
    const std::string title(kTitle);
    const std::string mark(kMakersMark);
    const std::string gap(layout.width - 2 - title.size() - mark.size(), ' ');
    con.setColours(layout.titleBar.foreground, layout.titleBar.background);
    con.writeAt(2, 1, " " + title + gap + mark + " ");
    if (layout.shadedSides) {
        const std::string shade = cp437("░");
        for (int row = 4; row <= 23; ++row) {
            con.writeAt(row, 1, shade);
            con.writeAt(row, layout.width, shade);
        }
    }

    con.setColours(layout.board.foreground, layout.board.background);
    drawBoard(con, layout.boardColumn, layout.cellRow, layout.lineRow);

    drawPlayers(game, layout);
    printScores(game);
    con.pause(0.5);
}

void printScores(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    const GameScreenLayout& layout = layoutFor(s);
    con.setColours(7, 0);
    con.writeAt(15, layout.scoreColumn[0], formatScore(s.score[1]));
    con.writeAt(15, layout.scoreColumn[1], formatScore(s.score[2]));
}

}  // namespace mk
