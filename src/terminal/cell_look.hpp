// What one cell of the display memory looks like on the terminal.
#pragma once

#include <array>
#include <chrono>

#include "console/console.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

// Blinking cells show their foreground for this long, then their background
// for as long: about two blinks a second, as on the PC. Not the VGA's 16 of
// 70 frames (vga/blink_clock.hpp) that the window and the page keep: each
// phase here is bytes sent to the terminal, perhaps over a slow line, and
// whole quarter seconds keep that to four updates a second where the VGA's
// rate would take 4.4, with no difference a person sees.
inline constexpr std::chrono::milliseconds kBlinkPhase{250};
// True while blinking text is visible, `sinceStart` after the console began.
bool blinkVisible(std::chrono::nanoseconds sinceStart);

struct CellLook {
    // The terminal characters; the 40-column screen shows each cell as two.
    std::array<char32_t, 2> glyphs{U' ', U' '};
    int width = 1;
    // Terminal colours (not used on the monochrome depth).
    short foreground = 0;
    short background = 0;
    bool bold = false;
    bool reverse = false;
    // Drawn invisible (invis): the monochrome depth's way to keep a hidden
    // character in place; a terminal without invis draws a blank.
    bool concealed = false;
    bool operator==(const CellLook&) const = default;
};

// The look of `cell`: its code page 437 character in its colours; a blink
// cell in the hidden phase shows its character in its background colour
// (on the monochrome depth concealed), a character in its own background
// colour as a blank. On the monochrome depth a cell with a background other
// than black is shown reversed and a bright foreground bold; with eight
// colours a bright foreground is bold, except on shades, lines and blocks.
// With `doubleWidth` (the 40-column screen) horizontal lines, shades and
// blocks continue into the second column so that lines stay unbroken.
CellLook lookOfCell(Cell cell, ColourDepth depth, bool doubleWidth, bool blinkOn);

// True when the look shows nothing but its background, so that any
// foreground may draw it.
inline bool showsOnlyBackground(const CellLook& look) {
    return look.glyphs[0] == U' ' && (look.width < 2 || look.glyphs[1] == U' ');
}

// The second terminal column of a 40-column cell showing `code`, and what
// its first column shows.
std::array<char32_t, 2> doubledGlyphs(std::uint8_t code);

}  // namespace mk
