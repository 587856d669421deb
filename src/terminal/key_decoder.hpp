// Turns what the terminal library reads from the keyboard into the keys the
// program expects: nothing, one character, or character 0 and a scan code.
#pragma once

#include <cstdint>

#include "console/console.hpp"

namespace mk {

// One read of the terminal library: either a character (a Unicode code point)
// or, when `isKeyCode` is set, one of its function key codes (KEY_UP, KEY_F(1),
// ...).
struct TerminalInput {
    bool isKeyCode = false;
    std::uint32_t value = 0;
};

// The key for one read, or an empty key when the read stands for nothing the
// program knows (a key code it has no use for, a character code page 437
// lacks). Every read is decoded on its own, so a read that is dropped can
// never change how a later one is understood.
Key decodeTerminalInput(TerminalInput input);

}  // namespace mk
