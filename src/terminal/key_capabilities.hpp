// The PC keys for the key capabilities of the terminal type's description,
// with which it names its key sequences, and for single characters. Pure.
#pragma once

#include <string_view>

#include "console/key.hpp"

namespace mk {

// The key a terminfo key capability stands for (kcuu1 Up, khome, ka1 and
// kfnd Home, kf1..kf10 F1..F10, kent Enter, ...); none for one the program
// has no use for.
Key keyForCapability(std::string_view capability);

// The key for one typed character (a Unicode code point), or none when it
// stands for nothing the program knows (a character code page 437 lacks,
// one of its pictures for the control codes). Every character is decoded
// on its own.
Key decodeCharacter(char32_t ch);

}  // namespace mk
