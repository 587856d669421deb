// The keys the program expects (nothing, one character, or character 0 and a
// scan code) for the terminal library's key codes, with which the terminal
// type's description names its key sequences, and for single characters.
#pragma once

#include <cstdint>

#include "console/console.hpp"

namespace mk {

// Either a character (a Unicode code point) or, when `isKeyCode` is set, one
// of the library's function key codes (KEY_UP, KEY_F(1), ...).
struct TerminalInput {
    bool isKeyCode = false;
    std::uint32_t value = 0;
};

// The key for one input, or an empty key when it stands for nothing the
// program knows (a key code it has no use for, a character code page 437
// lacks). Every input is decoded on its own.
Key decodeTerminalInput(TerminalInput input);

}  // namespace mk
