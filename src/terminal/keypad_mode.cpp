/*
 * Copies smkx and overwrites the '=' of each ESC = in place, keeping the length.
 */
#include "terminal/keypad_mode.hpp"

namespace mk {

std::string keyModesWithNumericKeypad(std::string_view smkx) {
    std::string modes(smkx);
    for (std::size_t at = modes.find("\x1b="); at != std::string::npos; at = modes.find("\x1b=", at + 2))
        modes[at + 1] = '>';
    return modes;
}

}  // namespace mk
