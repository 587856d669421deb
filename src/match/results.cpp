// The results screen after the last round: both players ranked by points.
#include <string>

#include "board_ui/board_ui.hpp"
#include "console/cp437.hpp"
#include "game/dialogs.hpp"
#include "game/text.hpp"
#include "match/match.hpp"

namespace mk {

namespace {

// Where the results stand and in which colours, one table per display kind:
// the monochrome screen's ranking is the colour one moved 20 columns right.
struct ResultsLayout {
    int barWidth;  // the bar on row 3, from column 1
    Colours bar;
    int clearColumn;  // rows 4 to 23 cleared from here
    int clearWidth;
    int column;  // "1.", "2." and the key prompt; the heading one column
                 // left of it for more than one round
};

constexpr ResultsLayout kColourResults{39, {0, 2}, 1, 39, 12};
constexpr ResultsLayout kMonochromeResults{79, {0, 7}, 2, 77, 32};

}  // namespace

void showResults(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    const ResultsLayout& layout = s.monochrome() ? kMonochromeResults : kColourResults;
    const int column = layout.column;

    checkForEscape(game);

    con.setColours(layout.bar.foreground, layout.bar.background);
    con.writeAt(3, 1, std::string(layout.barWidth, ' '));
    con.setColours(7, 0);
    const std::string blanks(layout.clearWidth, ' ');
    for (int row = 4; row <= 23; ++row) con.writeAt(row, layout.clearColumn, blanks);

    const bool single = s.roundsPerMatch == 1;
    const std::string heading =
        "Uitslag na" + formatPlain(s.roundsPerMatch) + (single ? "ronde:" : "ronden:");
    con.writeAt(8, single ? column : column - 1, heading);

    con.setColours(15, 0);
    con.writeAt(13, column, "1.");
    con.writeAt(16, column, "2.");
    const int first = s.score[1] < s.score[2] ? 2 : 1;
    const int second = 3 - first;
    con.writeAt(13, column + 3, s.playerName[first]);
    con.writeAt(13, column + 13, formatScore(s.score[first]));
    con.writeAt(16, column + 3, s.playerName[second]);
    con.writeAt(16, column + 13, formatScore(s.score[second]));

    con.setColours(31, 0);
    con.writeAt(25, column, "Druk op een toets");

    const PressZoneScope zones(
        con, anyKeyZones(con, heading + " 1. " + cp437ToUtf8(s.playerName[first]) + " " +
                                  formatScore(s.score[first]) + ", 2. " +
                                  cp437ToUtf8(s.playerName[second]) + " " +
                                  formatScore(s.score[second]) + ". Druk op een toets."));
    con.drainKeys();
    while (con.pollKey().empty()) {
    }
}

}  // namespace mk
