// The player set-up: for each player, the computer or a person, and the
// person's name.
#include "setup/setup.hpp"

#include <string>

#include "game/dialogs.hpp"
#include "game/text.hpp"

namespace mk {

namespace {

// The name field and the name shown in it, on both display kinds.
constexpr Colours kFieldColours{0, 7};

void setColours(Console& con, Colours c) { con.setColours(c.foreground, c.background); }

// Waits for J or N (either case) and returns it in capitals; Escape abandons
// the set-up, every other key beeps.
char askComputerOrPerson(Game& game) {
    Console& con = game.console;
    con.drainKeys();
    for (;;) {
        const Key key = con.pollKey();
        if (key.empty()) continue;
        if (key == keys::escape) abandonToMainMenu(game);
        const Key answer = upperCaseKey(key);
        if (answer == "J" || answer == "N") return answer[0];
        errorBeep(game);
    }
}

}  // namespace

void setUpPlayers(Game& game) {
    Console& con = game.console;
    GameState& s = game.state;
    const Colours panel = panelColours(game);

    con.hideCursor();
    setColours(con, panel);
    const std::string panelRow(71, ' ');
    for (int row = 11; row <= 22; ++row) con.writeAt(row, 5, panelRow);

    for (int p = 1; p <= 2; ++p) {
        const int row = 12 + 2 * p;
        const std::string speler = "Speler " + std::to_string(p);
        setColours(con, panel);
        const std::string question = speler + ": ............... COMPUTER? (J/N)";

        char answer;
        {
            const PressZoneScope zones(
                con, drawYesNoQuestion(con, row, 20, question, speler + ": computer? J of N."));
            answer = askComputerOrPerson(game);
        }
        con.writeAt(row, 20, std::string(50, ' '));

        if (answer == 'N') {
            con.writeAt(row, 20, speler + ": Wat is Uw naam? ");
            setColours(con, kFieldColours);
            std::string name;
            {
                const PressZoneScope zones(con, spokenOnly(speler + ": Wat is Uw naam?"));
                name = editField(game, 8);
            }
            if (name == std::string(8, ' ')) {
                name = speler;
                con.writeAt(row, 46, name);
            }
            s.playerName[p] = trimTrailingBlanks(name);
        } else {
            s.playerName[p] = "COMPUTER";
            con.writeAt(row, 20, speler + ": ............... ");
            setColours(con, kFieldColours);
            con.writeAt(row, 46, s.playerName[p]);
        }
    }
}

}  // namespace mk
