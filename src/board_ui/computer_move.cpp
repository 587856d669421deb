// Placeholder until the computer's move display is built.
#include "board_ui/board_ui.hpp"

namespace mk {

void showComputerMove(Game&) {}

}  // namespace mk
