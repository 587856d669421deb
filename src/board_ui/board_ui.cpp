// Placeholder until the board interaction is built.
#include "board_ui/board_ui.hpp"

namespace mk {

void readHumanMove(Game&) {}
void confirmAbort(Game&) {}
void saveScreen(Game&, int&, int&, int&, int&) {}
void restoreScreen(Game&, int, int, int, int) {}

}  // namespace mk
