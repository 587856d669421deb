/*
 * Builds the printed forms of numbers and capitals as new strings, leaving letters outside a-z
 * unchanged.
 */
#include "game/text.hpp"

#include <cstdio>

namespace mk {

std::string formatPlain(long n) { return numberToString(n) + " "; }

std::string numberToString(long n) {
    return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n);
}

std::string formatScore(double value) {
    char buffer[32];
    // Five is a minimum width: 12.5 gives " 12.5", but 1000 gives "1000.0".
    std::snprintf(buffer, sizeof buffer, "%5.1f", value);
    return buffer;
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace mk
