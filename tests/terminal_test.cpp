// The terminal console's pure parts: the character table, the keypad mode,
// the colours and the look of a cell.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "terminal/cell_look.hpp"
#include "console/cp437.hpp"
#include "terminal/keypad_mode.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {
namespace {

// ---------------------------------------------------------- code page 437

// The system's own conversion of one code page 437 byte to UTF-8.
std::string systemCp437ToUtf8(iconv_t cd, std::uint8_t code) {
    char in[1] = {static_cast<char>(code)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) return "?";
    return std::string(out, sizeof out - outLeft);
}

TEST(CodePage437, AgreesWithTheSystemsConversionForEveryPrintedCode) {
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks IBM437";
    std::vector<int> codes;
    for (int c = 32; c <= 126; ++c) codes.push_back(c);
    for (int c = 128; c <= 255; ++c) codes.push_back(c);
    for (int c : codes) {
        std::string ours;
        appendUtf8(ours, cp437ToUnicode(static_cast<std::uint8_t>(c)));
        EXPECT_EQ(ours, systemCp437ToUtf8(cd, static_cast<std::uint8_t>(c))) << "code " << c;
        // And back: typed or written as UTF-8, each comes home to its code.
        EXPECT_EQ(cp437(ours), std::string(1, static_cast<char>(c))) << "code " << c;
    }
    iconv_close(cd);
}

// ------------------------------------------------------------ keypad mode

TEST(KeypadMode, SmkxIsSentWithTheKeypadNumeric) {
    // smkx as the terminal descriptions have it, and what the game sends.
    struct Mode {
        const char* terminals;
        std::string smkx, sent;
    };
    const Mode modes[] = {
        {"xterm, st, PuTTY, screen, tmux", "\x1b[?1h\x1b=", "\x1b[?1h\x1b>"},
        {"rxvt-unicode", "\x1b=", "\x1b>"},
        {"linux, vt220: none", "", ""},
        {"hp2: the keys transmitted", "\x1b&s1A", "\x1b&s1A"},
        {"the keypad switched twice", "\x1b=\x1b[?1h\x1b=", "\x1b>\x1b[?1h\x1b>"},
    };
    for (const Mode& m : modes) EXPECT_EQ(keyModesWithNumericKeypad(m.smkx), m.sent) << m.terminals;
}

// ---------------------------------------------------------------- colours

TEST(TerminalColours, FullPaletteUsesTheNearestXtermColours) {
    const short expected[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) {
        TerminalForeground f = terminalForeground(c, ColourDepth::full);
        EXPECT_EQ(f.colour, expected[c]) << c;
        EXPECT_FALSE(f.bold) << c;
    }
    for (int c = 0; c < 8; ++c) EXPECT_EQ(terminalBackground(c, ColourDepth::full), expected[c]);
}

TEST(TerminalColours, SixteenAndEightColoursFollowTheAnsiOrder) {
    // PC order: black blue green cyan red magenta brown grey.
    const short ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(terminalForeground(c, ColourDepth::sixteen).colour, ansi[c]) << c;
        EXPECT_EQ(terminalForeground(c + 8, ColourDepth::sixteen).colour, ansi[c] + 8) << c + 8;
        EXPECT_FALSE(terminalForeground(c + 8, ColourDepth::sixteen).bold);
        EXPECT_EQ(terminalBackground(c, ColourDepth::sixteen), ansi[c]);
        // With 8 colours the bright ones are the dark ones in bold.
        EXPECT_EQ(terminalForeground(c, ColourDepth::eight).colour, ansi[c]);
        EXPECT_FALSE(terminalForeground(c, ColourDepth::eight).bold);
        EXPECT_EQ(terminalForeground(c + 8, ColourDepth::eight).colour, ansi[c]);
        EXPECT_TRUE(terminalForeground(c + 8, ColourDepth::eight).bold);
        EXPECT_EQ(terminalBackground(c, ColourDepth::eight), ansi[c]);
    }
}

TEST(TerminalColours, DepthFollowsTheTerminalAndNoColour) {
    EXPECT_EQ(chooseColourDepth(256, 65536, false), ColourDepth::full);
    EXPECT_EQ(chooseColourDepth(256, 256, false), ColourDepth::full);
    EXPECT_EQ(chooseColourDepth(88, 7744, false), ColourDepth::sixteen);
    EXPECT_EQ(chooseColourDepth(16, 256, false), ColourDepth::sixteen);
    EXPECT_EQ(chooseColourDepth(8, 64, false), ColourDepth::eight);
    // Too few pairs for 16 foregrounds on 8 backgrounds: bold for bright.
    EXPECT_EQ(chooseColourDepth(256, 64, false), ColourDepth::eight);
    EXPECT_EQ(chooseColourDepth(8, 8, false), ColourDepth::monochrome);
    EXPECT_EQ(chooseColourDepth(2, 0, false), ColourDepth::monochrome);
    EXPECT_EQ(chooseColourDepth(0, 0, false), ColourDepth::monochrome);
    EXPECT_EQ(chooseColourDepth(256, 65536, true), ColourDepth::monochrome);
}

// ------------------------------------------------------------ cell looks

TEST(CellLook, ColourCellShowsItsGlyphOnItsBackground) {
    const CellLook look = lookOfCell({'A', 0x4F}, ColourDepth::full, false, true);
    EXPECT_EQ(look.glyphs[0], U'A');
    EXPECT_EQ(look.width, 1);
    EXPECT_EQ(look.foreground, 231);
    EXPECT_EQ(look.background, 124);
    EXPECT_FALSE(look.bold);
    EXPECT_FALSE(look.reverse);
    // Eight colours: bright white is grey in bold.
    const CellLook eight = lookOfCell({'A', 0x4F}, ColourDepth::eight, false, true);
    EXPECT_EQ(eight.foreground, 7);
    EXPECT_EQ(eight.background, 1);
    EXPECT_TRUE(eight.bold);
    // Dark grey on black stays visible on 8 colours: black in bold.
    const CellLook grey = lookOfCell({'x', 0x08}, ColourDepth::eight, false, true);
    EXPECT_EQ(grey.glyphs[0], U'x');
    EXPECT_TRUE(grey.bold);
}

TEST(CellLook, GlyphInItsOwnBackgroundShowsAsABlank) {
    // Start-up prints "H" in black on black: nothing may show.
    const CellLook look = lookOfCell({'H', 0x00}, ColourDepth::full, false, true);
    EXPECT_EQ(look.glyphs[0], U' ');
    EXPECT_EQ(look.background, 16);
    EXPECT_NE(look.foreground, look.background);
    const CellLook mono = lookOfCell({'H', 0x00}, ColourDepth::monochrome, false, true);
    EXPECT_EQ(mono.glyphs[0], U' ');
    // Blanks of codes 0 and 255 are blanks too.
    EXPECT_EQ(lookOfCell({0xFF, 0x07}, ColourDepth::full, false, true).glyphs[0], U' ');
    EXPECT_EQ(lookOfCell({0x00, 0x07}, ColourDepth::full, false, true).glyphs[0], U' ');
}

TEST(CellLook, BlinkAlternatesForegroundAndBackground) {
    const Cell blinking{'X', 0x8F};  // 31 on 0
    const CellLook on = lookOfCell(blinking, ColourDepth::full, false, true);
    const CellLook off = lookOfCell(blinking, ColourDepth::full, false, false);
    EXPECT_EQ(on.glyphs[0], U'X');
    EXPECT_EQ(on.foreground, 231);
    // Hidden, the character stays, in the background colour: to a screen
    // reader the text does not change.
    EXPECT_EQ(off.glyphs[0], U'X');
    EXPECT_EQ(off.background, 16);
    EXPECT_EQ(off.foreground, 16);
    EXPECT_FALSE(off.bold);
    // A cell without the blink bit ignores the phase.
    EXPECT_EQ(lookOfCell({'X', 0x0F}, ColourDepth::full, false, false).glyphs[0], U'X');
    EXPECT_FALSE(off.concealed);
    // On a monochrome display the character is concealed (a terminal
    // without invis draws a blank), and in reverse the background stays.
    const CellLook monoOff = lookOfCell(blinking, ColourDepth::monochrome, false, false);
    EXPECT_EQ(monoOff.glyphs[0], U'X');
    EXPECT_TRUE(monoOff.concealed);
    EXPECT_FALSE(monoOff.bold);
    EXPECT_FALSE(lookOfCell(blinking, ColourDepth::monochrome, false, true).concealed);
    const CellLook reverseOff = lookOfCell({'X', 0xF0}, ColourDepth::monochrome, false, false);
    EXPECT_TRUE(reverseOff.concealed);
    EXPECT_TRUE(reverseOff.reverse);
}

TEST(CellLook, BlinkPhaseTogglesEveryQuarterSecond) {
    using std::chrono::milliseconds;
    struct Case {
        int ms;
        bool visible;
    };
    for (Case c : {Case{0, true}, Case{249, true}, Case{250, false}, Case{499, false},
                   Case{500, true}, Case{1000, true}, Case{1250, false}, Case{3600000, true}})
        EXPECT_EQ(blinkVisible(milliseconds(c.ms)), c.visible) << c.ms << " ms";
}

TEST(CellLook, MonochromeShowsNormalBrightAndReverse) {
    struct Case {
        std::uint8_t attr;
        bool bold, reverse;
    };
    for (Case c : {Case{0x07, false, false}, Case{0x0F, true, false}, Case{0x70, false, true},
                   Case{0x4F, true, true}, Case{0x8F, true, false}}) {
        const CellLook look = lookOfCell({'M', c.attr}, ColourDepth::monochrome, false, true);
        EXPECT_EQ(look.glyphs[0], U'M') << int(c.attr);
        EXPECT_EQ(look.bold, c.bold) << int(c.attr);
        EXPECT_EQ(look.reverse, c.reverse) << int(c.attr);
    }
}

TEST(CellLook, FortyColumnsDoubleLinesAndShades) {
    struct Case {
        const char* utf8;  // the cell's character
        char32_t first, second;
    };
    const Case cases[] = {
        {"─", U'─', U'─'}, {"═", U'═', U'═'}, {"░", U'░', U'░'}, {"▒", U'▒', U'▒'},
        {"▓", U'▓', U'▓'}, {"█", U'█', U'█'}, {"▀", U'▀', U'▀'}, {"▄", U'▄', U'▄'},
        {"▌", U'█', U' '}, {"▐", U' ', U'█'},
        // Arms to the right continue the line; others end it.
        {"┼", U'┼', U'─'}, {"├", U'├', U'─'}, {"┌", U'┌', U'─'}, {"└", U'└', U'─'},
        {"┬", U'┬', U'─'}, {"┴", U'┴', U'─'}, {"╔", U'╔', U'═'}, {"╚", U'╚', U'═'},
        {"╠", U'╠', U'═'}, {"╬", U'╬', U'═'}, {"╦", U'╦', U'═'}, {"╩", U'╩', U'═'},
        {"╞", U'╞', U'═'}, {"╟", U'╟', U'─'}, {"╤", U'╤', U'═'}, {"╥", U'╥', U'─'},
        {"╘", U'╘', U'═'}, {"╙", U'╙', U'─'}, {"╒", U'╒', U'═'}, {"╓", U'╓', U'─'},
        {"╪", U'╪', U'═'}, {"╫", U'╫', U'─'}, {"╧", U'╧', U'═'}, {"╨", U'╨', U'─'},
        {"│", U'│', U' '}, {"║", U'║', U' '}, {"┐", U'┐', U' '}, {"┘", U'┘', U' '},
        {"┤", U'┤', U' '}, {"╗", U'╗', U' '}, {"╝", U'╝', U' '}, {"╣", U'╣', U' '},
        {"X", U'X', U' '}, {"é", U'é', U' '}, {" ", U' ', U' '},
    };
    for (const Case& c : cases) {
        const std::string code = cp437(c.utf8);
        ASSERT_EQ(code.size(), 1u) << c.utf8;
        const CellLook look =
            lookOfCell({static_cast<std::uint8_t>(code[0]), 0x2F}, ColourDepth::full, true, true);
        EXPECT_EQ(look.width, 2) << c.utf8;
        EXPECT_EQ(look.glyphs[0], c.first) << c.utf8;
        EXPECT_EQ(look.glyphs[1], c.second) << c.utf8;
    }
    // A blinking cell in its hidden phase keeps both columns' glyphs in the
    // background colour.
    const CellLook off = lookOfCell({0xCD, 0x8F}, ColourDepth::full, true, false);
    EXPECT_EQ(off.glyphs[0], U'═');
    EXPECT_EQ(off.glyphs[1], U'═');
    EXPECT_EQ(off.foreground, off.background);
}

TEST(CellLook, EveryBoxCharacterContinuesExactlyWhenItHasARightArm) {
    // The Unicode names say which box characters reach to the right; the
    // table must agree for all of code page 437's box-drawing range.
    const std::u32string rightSingle = U"└┴┬├─┼╟╨╥╙╓╫┌";
    const std::u32string rightDouble = U"╞╚╔╩╦╠═╬╧╤╘╒╪";
    for (int code = 0xB3; code <= 0xDA; ++code) {
        const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
        const char32_t expected = rightSingle.find(glyph) != std::u32string::npos   ? U'─'
                                  : rightDouble.find(glyph) != std::u32string::npos ? U'═'
                                                                                    : U' ';
        EXPECT_EQ(doubledGlyphs(static_cast<std::uint8_t>(code))[1], expected) << std::hex << code;
    }
}

}  // namespace
}  // namespace mk
