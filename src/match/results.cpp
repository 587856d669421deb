// The results screen after the last round: both players ranked by points.
#include <string>

#include "board_ui/board_ui.hpp"
#include "console/cp437.hpp"
#include "game/dialogs.hpp"
#include "game/text.hpp"
#include "match/match.hpp"

namespace mk {

// Draws over the last game screen, keeping rows 1, 2 and 24, and returns at the first key.
void showResults(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    const bool mono = s.monochrome();
    // Columns of the heading and the ranking: the monochrome screen is the
    // colour one moved 20 columns to the right.
    const int shift = mono ? 20 : 0;

    checkForEscape(game);

    con.setColours(0, mono ? 7 : 2);
    con.writeAt(3, 1, std::string(mono ? 79 : 39, ' '));
    con.setColours(7, 0);
    // 77 blanks from column 2 leave the monochrome border standing at columns 1 and 79.
    const std::string blanks(mono ? 77 : 39, ' ');
    for (int row = 4; row <= 23; ++row) con.writeAt(row, mono ? 2 : 1, blanks);

    const bool single = s.roundsPerMatch == 1;
    // The plural is one letter longer and starts one column further left.
    con.writeAt(8, (single ? 12 : 11) + shift,
                "Uitslag na" + formatPlain(s.roundsPerMatch) + (single ? "ronde:" : "ronden:"));

    con.setColours(15, 0);
    con.writeAt(13, 12 + shift, "1.");
    con.writeAt(16, 12 + shift, "2.");
    // With equal scores player 1 comes first; 3 - first then gives the other player.
    const int first = s.score[1] < s.score[2] ? 2 : 1;
    const int second = 3 - first;
    con.writeAt(13, 15 + shift, s.playerName[first]);
    con.writeAt(13, 25 + shift, formatScore(s.score[first]));
    con.writeAt(16, 15 + shift, s.playerName[second]);
    con.writeAt(16, 25 + shift, formatScore(s.score[second]));

    con.setColours(31, 0);
    con.writeAt(25, 12 + shift, "Druk op een toets");

    // Spoken text is UTF-8, so the names are converted back from the screen's code page.
    const std::string heading =
        "Uitslag na" + formatPlain(s.roundsPerMatch) + (single ? "ronde:" : "ronden:");
    const PressZoneScope zones(
        con, anyKeyZones(con, heading + " 1. " + cp437ToUtf8(s.playerName[first]) + " " +
                                  formatScore(s.score[first]) + ", 2. " +
                                  cp437ToUtf8(s.playerName[second]) + " " +
                                  formatScore(s.score[second]) + ". Druk op een toets."));
    // Keys left over from the last round would otherwise dismiss the results unseen. Escape is not
    // special here: it ends the wait like any other key, without the question whether to abort.
    con.drainKeys();
    while (con.pollKey().empty()) {
    }
}

}  // namespace mk
