// Placeholder until the instructions viewer is built.
#include "instructions/instructions.hpp"

namespace mk {

void showInstructions(Game&) {}

}  // namespace mk
