// How the 16 PC text colours appear on a terminal.
#pragma once

namespace mk {

// What the terminal can show: attributes only, 8 colours (bright foregrounds
// through bold), 16 colours, or the xterm 256-colour palette.
enum class ColourDepth { monochrome, eight, sixteen, full };

// The depth to use for a terminal with `colours` colours and `pairs` colour
// pairs; `noColour` is set when the user asked for no colour (NO_COLOR).
// A screen of 16 foregrounds on 8 backgrounds needs at most 120 pairs with
// 16 colours and more (a glyph in its own background colour shows as a
// blank and needs no pair of its own), and 56 to 64 with 8.
ColourDepth chooseColourDepth(int colours, int pairs, bool noColour);

struct TerminalForeground {
    short colour;
    bool bold;
};

// The terminal colour of PC colour 0..15 as a foreground, and 0..7 as a
// background. The full palette uses the xterm colour nearest to each VGA
// colour, so the game looks the same under every colour theme; 16 and 8
// colours follow the ANSI order (PC 1 blue is ANSI 4, PC 4 red is ANSI 1).
// Not for the monochrome depth.
TerminalForeground terminalForeground(int pcColour, ColourDepth depth);
short terminalBackground(int pcColour, ColourDepth depth);

}  // namespace mk
