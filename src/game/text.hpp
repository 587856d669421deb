// Numbers and letters as the game prints them.
#pragma once

#include "console/key.hpp"

#include <string>
#include <string_view>

namespace mk {

// Plain number form as printed directly: sign position ("-" or a blank), the
// digits and one trailing blank: 5 -> " 5 ", -3 -> "-3 ".
std::string formatPlain(long n);
// A number turned into a string: sign position and digits, no trailing
// blank: 5 -> " 5".
std::string numberToString(long n);
// Format "###.#": five characters, right-aligned, one decimal.
std::string formatScore(double value);
// Upper case of a-z only.
std::string upperCase(std::string_view text);
// A letter key a..z as A..Z; every other key as it is.
Key upperCaseKey(Key key);

}  // namespace mk
