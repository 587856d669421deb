#include "terminal/terminal_colours.hpp"

namespace mk {
namespace {

// The VGA text palette's nearest xterm-256 colours: 000000 0000AA 00AA00
// 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555
// FF55FF FFFF55 FFFFFF.
constexpr short kXterm[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
// PC colour order (blue, green, cyan, red, magenta, brown, grey) onto ANSI
// (red, green, yellow, blue, magenta, cyan, white).
constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourDepth chooseColourDepth(int colours, int pairs, bool noColour) {
    if (noColour) return ColourDepth::monochrome;
    // Pair 0 is the terminal's own default and cannot be used.
    const int usable = pairs - 1;
    if (colours >= 256 && usable >= 120) return ColourDepth::full;
    if (colours >= 16 && usable >= 120) return ColourDepth::sixteen;
    if (colours >= 8 && usable >= 56) return ColourDepth::eight;
    return ColourDepth::monochrome;
}

TerminalForeground terminalForeground(int pcColour, ColourDepth depth) {
    const int c = pcColour & 0x0F;
    switch (depth) {
    case ColourDepth::full: return {kXterm[c], false};
    case ColourDepth::sixteen: return {static_cast<short>(kAnsi[c & 7] + (c & 8)), false};
    case ColourDepth::eight: return {kAnsi[c & 7], (c & 8) != 0};
    case ColourDepth::monochrome: break;
    }
    return {0, false};
}

short terminalBackground(int pcColour, ColourDepth depth) {
    const int c = pcColour & 0x07;
    switch (depth) {
    case ColourDepth::full: return kXterm[c];
    case ColourDepth::sixteen:
    case ColourDepth::eight: return kAnsi[c];
    case ColourDepth::monochrome: break;
    }
    return 0;
}

}  // namespace mk
