#include "game/text.hpp"

#include <cmath>

#include "console/rounding.hpp"

namespace mk {

std::string formatPlain(long n) { return numberToString(n) + " "; }

std::string numberToString(long n) {
    return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n);
}

std::string formatScore(double value) {
    // As printf's "%5.1f", without printf (the web page then carries no
    // formatter): the tenths nearest to the value as it is exactly, a tie
    // to the even one. The product's rounding error is exact: ten times is
    // eight times and twice, both exact, and the error of their sum is
    // exact (Knuth's two-sum). No call into the maths library.
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * 10;
    const double eight = magnitude * 8, twice = magnitude * 2;
    const double back = scaled - eight;
    const double error = (eight - (scaled - back)) + (twice - back);
    // From 2^52 on every double is whole.
    double tenths = scaled < 0x1p52 ? static_cast<double>(roundHalfAway(scaled)) : scaled;
    if (tenths - scaled == 0.5 && (error < 0 || (error == 0 && static_cast<long long>(tenths) % 2 != 0)))
        tenths -= 1;
    const auto whole = static_cast<long long>(tenths);
    std::string text = std::to_string(whole / 10) + "." + static_cast<char>('0' + whole % 10);
    if (std::signbit(value)) text.insert(0, 1, '-');
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

Key upperCaseKey(Key key) {
    const std::uint8_t c = key.code();
    return key.isCharacter() && c >= 'a' && c <= 'z' ? Key::character(static_cast<std::uint8_t>(c - 'a' + 'A'))
                                                      : key;
}

}  // namespace mk
