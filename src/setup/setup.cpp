// Placeholder until the set-up dialogs are built.
#include "setup/setup.hpp"

namespace mk {

void setUpPlayers(Game& game) {
    game.state.playerName[1] = "Speler 1";
    game.state.playerName[2] = "Speler 2";
}
std::string editField(Game&, int width) { return std::string(width, ' '); }
void trimTrailingBlanks(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}
void chooseLevel(Game&) {}
void chooseRoundCount(Game& game) { game.state.roundsPerMatch = 1; }

}  // namespace mk
