// Placeholder until the computer player is built.
#include "computer/computer.hpp"

namespace mk {

void chooseMoveLevel1(Game&) {}
void chooseMoveLevel2(Game&) {}
void chooseMoveLevel3(Game&) {}

}  // namespace mk
