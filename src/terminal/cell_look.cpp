#include "terminal/cell_look.hpp"

#include "console/cp437.hpp"

namespace mk {
namespace {

constexpr char32_t kSingleHorizontal = U'─';
constexpr char32_t kDoubleHorizontal = U'═';
constexpr char32_t kFullBlock = U'█';

// The line leaving a box-drawing character to the right: 0 none, 1 single,
// 2 double, for the codes 0xB3..0xDA.
constexpr unsigned char kRightArm[0xDA - 0xB3 + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // B3 │ .. BF ┐
    1, 1, 1, 1, 1, 1,                       // C0 └ ┴ ┬ ├ ─ ┼
    2, 1, 2, 2, 2, 2, 2, 2, 2, 2,           // C6 ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    1, 2, 1, 1, 2, 2, 1, 1, 2,              // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪
    0, 1,                                   // D9 ┘ DA ┌
};

bool isBlank(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// Shades, box-drawing characters and blocks: 0xB0..0xDF.
bool isLineOrShade(std::uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

}  // namespace

[[gnu::hot]] bool blinkVisible(std::chrono::nanoseconds sinceStart) {
    return (sinceStart / kBlinkPhase) % 2 == 0;
}

std::array<char32_t, 2> doubledGlyphs(std::uint8_t code) {
    const char32_t glyph = isBlank(code) ? U' ' : cp437ToUnicode(code);
    switch (code) {
    case 0xB0:  // ░ ▒ ▓ █ ▄ ▀: shades and blocks fill both columns
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDF: return {glyph, glyph};
    case 0xDD: return {kFullBlock, U' '};  // ▌ the left half
    case 0xDE: return {U' ', kFullBlock};  // ▐ the right half
    default: break;
    }
    if (code >= 0xB3 && code <= 0xDA) {
        switch (kRightArm[code - 0xB3]) {
        case 1: return {glyph, kSingleHorizontal};
        case 2: return {glyph, kDoubleHorizontal};
        default: break;
        }
    }
    return {glyph, U' '};
}

CellLook lookOfCell(Cell cell, ColourDepth depth, bool doubleWidth, bool blinkOn) {
    const int fg = cell.attr & 0x0F;
    const int bg = (cell.attr >> 4) & 0x07;
    const bool blinking = (cell.attr & 0x80) != 0;
    CellLook look;
    // A blinking character's hidden phase keeps the character, drawn in
    // the background colour: to a screen reader the text stays the same.
    const bool blinkHidden = blinking && !blinkOn && !isBlank(cell.ch);
    bool hidden = isBlank(cell.ch) || (blinking && !blinkOn && !blinkHidden);
    if (depth == ColourDepth::monochrome) {
        look.reverse = bg != 0;
        look.bold = fg >= 8;
        hidden = hidden || fg == bg;
    } else {
        const TerminalForeground f = terminalForeground(fg, depth);
        look.foreground = f.colour;
        look.bold = f.bold;
        look.background = terminalBackground(bg, depth);
        hidden = hidden || (look.foreground == look.background && !look.bold);
        // With eight colours bright is bold, and bitmap fonts draw a bold
        // shade as stripes and a bold line as a thick bar: shades, lines
        // and blocks keep the plain colour, unless that would hide them.
        if (depth == ColourDepth::eight && look.bold && isLineOrShade(cell.ch) &&
            look.foreground != look.background)
            look.bold = false;
    }
    if (hidden) {
        // A blank shows only its background; one foreground per background
        // keeps the number of colour pairs down.
        look.bold = false;
        if (depth != ColourDepth::monochrome) {
            const short grey = terminalForeground(7, depth).colour;
            const short black = terminalForeground(0, depth).colour;
            look.foreground = look.background == grey ? black : grey;
        }
    } else if (doubleWidth) {
        look.glyphs = doubledGlyphs(cell.ch);
    } else {
        look.glyphs[0] = cp437ToUnicode(cell.ch);
    }
    if (blinkHidden && !hidden) {
        look.foreground = look.background;
        look.bold = false;
        look.concealed = depth == ColourDepth::monochrome;
    }
    look.width = doubleWidth ? 2 : 1;
    return look;
}

}  // namespace mk
