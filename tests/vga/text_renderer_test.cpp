#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vga/font.hpp"
#include "vga/text_renderer.hpp"

namespace mk::vga {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kBlue = 0xFF0000AA;
constexpr std::uint32_t kRed = 0xFFAA0000;
constexpr std::uint32_t kGrey = 0xFFAAAAAA;
constexpr std::uint32_t kYellow = 0xFFFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kUntouched = 0x12345678;

// A screen of blanks in 7 on 0 and a renderer drawing it into a buffer
// with a few spare pixels at the end of each row.
class Renderer : public ::testing::Test {
protected:
    static constexpr int kStride = kScreenWidth + 3;

    Renderer() : pixels(static_cast<std::size_t>(kStride) * kScreenHeight, kUntouched) {}

    void put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
        memory[(row - 1) * state.width + (column - 1)] = Cell{ch, attr};
    }
    std::vector<PixelRect> render() { return renderer.render(memory, state, {pixels.data(), kStride}); }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kStride + x]; }
    int cellWidth() const { return state.width == 40 ? 18 : 9; }
    // Pixel (x, y) inside the cell at row, column.
    std::uint32_t inCell(int row, int column, int x, int y) const {
        return at((column - 1) * cellWidth() + x, (row - 1) * kCellHeight + y);
    }
    // Whether the cell shows `ch` in exactly the two colours, the ninth
    // column as background (a character outside 0xC0..0xDF).
    void expectCell(int row, int column, std::uint8_t ch, std::uint32_t fg, std::uint32_t bg) const {
        const Glyph& g = glyph(ch);
        const int d = cellWidth() / 9;
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < 9; ++x) {
                const bool lit = x < 8 && ((g[y] >> (7 - x)) & 1);
                for (int k = 0; k < d; ++k) {
                    ASSERT_EQ(inCell(row, column, x * d + k, y), lit ? fg : bg)
                        << "row " << row << " column " << column << " x " << x * d + k << " y " << y;
                }
            }
        }
    }
    void expectPlain(int row, int column, std::uint32_t bg) const {
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < cellWidth(); ++x) ASSERT_EQ(inCell(row, column, x, y), bg) << x << "," << y;
    }

    DisplayMemory memory{};
    ScreenState state;
    TextRenderer renderer;
    std::vector<std::uint32_t> pixels;
};

TEST_F(Renderer, DrawsTheGlyphInItsColours) {
    put(1, 1, 'A', 0x07);
    put(25, 80, 'A', 0x1E);
    put(12, 40, 0xB1, 0x4F);
    render();
    expectCell(1, 1, 'A', kGrey, kBlack);
    expectCell(25, 80, 'A', kYellow, kBlue);
    expectCell(12, 40, 0xB1, kWhite, kRed);
    expectPlain(1, 2, kBlack);
    // The spare pixels beyond the screen stay untouched.
    for (int y = 0; y < kScreenHeight; ++y) ASSERT_EQ(at(kScreenWidth, y), kUntouched);
}

TEST_F(Renderer, TheNinthColumnContinuesLineDrawingOnly) {
    // ─ ─ ─ then ░ █: the line runs unbroken over the first three cells.
    for (int column = 1; column <= 3; ++column) put(5, column, 0xC4, 0x07);
    put(5, 4, 0xB0, 0x07);  // ░ has its last column lit but is no line character
    put(5, 5, 0xDB, 0x07);
    render();
    for (int x = 0; x < 27; ++x) ASSERT_EQ(inCell(5, 1, x, 7), kGrey) << x;
    EXPECT_EQ(inCell(5, 1, 4, 6), kBlack);
    expectCell(5, 4, 0xB0, kGrey, kBlack);
    for (int y = 0; y < kCellHeight; ++y) EXPECT_EQ(inCell(5, 5, 8, y), kGrey) << y;
}

TEST_F(Renderer, FortyColumnsDoubleEveryPixelAcross) {
    state.width = 40;
    put(1, 1, 'A', 0x07);
    put(2, 40, 0xC4, 0x1E);  // cell 79: the end of row 2 on this screen
    memory[1000] = Cell{'A', 0x4F};  // kept but not shown
    render();
    expectCell(1, 1, 'A', kGrey, kBlack);
    for (int x = 0; x < 18; ++x) ASSERT_EQ(inCell(2, 40, x, 7), kYellow) << x;
    EXPECT_EQ(inCell(2, 40, 0, 6), kBlue);
    for (int row = 3; row <= 25; ++row) expectPlain(row, 1, kBlack);
}

TEST_F(Renderer, BlinkingCellShowsOnlyItsBackgroundInTheOffPhase) {
    put(3, 3, 'A', 0x9E);  // blinking yellow on blue
    put(3, 4, 'A', 0x1E);
    render();
    expectCell(3, 3, 'A', kYellow, kBlue);
    EXPECT_TRUE(renderer.hasBlinkingCells());

    state.blinkOn = false;
    const std::vector<PixelRect> changed = render();
    EXPECT_EQ(changed, (std::vector<PixelRect>{{18, 32, 9, 16}}));
    expectPlain(3, 3, kBlue);
    expectCell(3, 4, 'A', kYellow, kBlue);

    state.blinkOn = true;
    EXPECT_EQ(render(), changed);
    expectCell(3, 3, 'A', kYellow, kBlue);
}

TEST_F(Renderer, OnlyVisibleBlinkingCharactersCountAsBlinking) {
    put(1, 1, ' ', 0x9E);  // a blank shows nothing to blink
    put(1, 2, 'A', 0x91);  // the foreground equals the background
    render();
    EXPECT_FALSE(renderer.hasBlinkingCells());
    put(2, 1, 'X', 0x8F);
    render();
    EXPECT_TRUE(renderer.hasBlinkingCells());
}

TEST_F(Renderer, CursorIsAnUnderlineInTheForegroundDuringItsOnPhase) {
    put(4, 7, 'A', 0x1E);
    state.cursor = {true, 4, 7, true};
    render();
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool underline = y == 13 || y == 14;
            const bool lit = x < 8 && ((glyph('A')[y] >> (7 - x)) & 1);
            ASSERT_EQ(inCell(4, 7, x, y), underline || lit ? kYellow : kBlue) << x << "," << y;
        }
    }

    state.cursor.on = false;
    EXPECT_EQ(render(), (std::vector<PixelRect>{{54, 48, 9, 16}}));
    expectCell(4, 7, 'A', kYellow, kBlue);

    // Hidden: nothing is drawn even in the on-phase.
    state.cursor = {false, 4, 7, true};
    EXPECT_TRUE(render().empty());
}

TEST_F(Renderer, CursorOnABlankFortyColumnCellSpansItsWidth) {
    state.width = 40;
    put(25, 40, ' ', 0x4F);
    state.cursor = {true, 25, 40, true};
    render();
    for (int x = 0; x < 18; ++x) {
        EXPECT_EQ(inCell(25, 40, x, 13), kWhite);
        EXPECT_EQ(inCell(25, 40, x, 14), kWhite);
        EXPECT_EQ(inCell(25, 40, x, 15), kRed);
        EXPECT_EQ(inCell(25, 40, x, 12), kRed);
    }
}

TEST_F(Renderer, CursorOutsideTheScreenIsNotDrawn) {
    state.width = 40;
    state.cursor = {true, 1, 41, true};  // would be row 2 column 1 if wrapped
    render();
    expectPlain(2, 1, kBlack);
}

struct MonoCase {
    std::uint8_t attr;
    std::uint32_t fg;
    std::uint32_t bg;
    bool glyphShown;
};

class Monochrome : public Renderer, public ::testing::WithParamInterface<MonoCase> {};

TEST_P(Monochrome, GreyBrightAndReverseOnBlack) {
    const MonoCase& c = GetParam();
    state.monochrome = true;
    state.blinkOn = false;
    put(10, 10, 'A', c.attr);
    render();
    if (c.glyphShown) {
        expectCell(10, 10, 'A', c.fg, c.bg);
    } else {
        expectPlain(10, 10, c.bg);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, Monochrome,
                         ::testing::Values(MonoCase{0x07, kGrey, kBlack, true},    // normal
                                           MonoCase{0x01, kGrey, kBlack, true},    // any dark colour
                                           MonoCase{0x0F, kWhite, kBlack, true},   // bright
                                           MonoCase{0x0A, kWhite, kBlack, true},   // any bright colour
                                           MonoCase{0x70, kBlack, kGrey, true},    // reverse
                                           MonoCase{0x17, kBlack, kGrey, true},    // any background
                                           MonoCase{0x4F, kBlack, kWhite, true},   // bright reverse
                                           MonoCase{0x00, kBlack, kBlack, false},  // invisible
                                           MonoCase{0x77, kBlack, kGrey, false},   // reverse blank
                                           MonoCase{0x8F, kBlack, kBlack, false},  // blink, off phase
                                           MonoCase{0xF0, kBlack, kGrey, false},
                                           MonoCase{0xCF, kBlack, kGrey, false}),  // reverse blank, not bright
                         // Named by the attribute: "attribute_8F".
                         [](const ::testing::TestParamInfo<MonoCase>& info) {
                             static const char digits[] = "0123456789ABCDEF";
                             return std::string("attribute_") + digits[info.param.attr >> 4] +
                                    digits[info.param.attr & 0xF];
                         });

TEST_F(Renderer, ReportsAndDrawsOnlyTheChangedCells) {
    // The first render draws everything, one rectangle per row.
    std::vector<PixelRect> changed = render();
    ASSERT_EQ(changed.size(), 25u);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(changed[row], (PixelRect{0, row * 16, 720, 16}));
    EXPECT_TRUE(render().empty());

    // Repaint the buffer, then change two neighbouring cells and one apart,
    // plus one cell whose new contents look the same as before.
    std::fill(pixels.begin(), pixels.end(), kUntouched);
    put(2, 10, 'H', 0x07);
    put(2, 11, 'I', 0x07);
    put(2, 13, ' ', 0x07);
    put(2, 20, ' ', 0x17);
    put(7, 1, 0xFF, 0x01);  // a blank in another foreground
    changed = render();
    EXPECT_EQ(changed, (std::vector<PixelRect>{{81, 16, 18, 16}, {171, 16, 9, 16}}));
    expectCell(2, 10, 'H', kGrey, kBlack);
    expectPlain(2, 20, kBlue);
    std::size_t drawn = 0;
    for (std::uint32_t p : pixels) drawn += p != kUntouched;
    EXPECT_EQ(drawn, 3u * 9 * 16);

    renderer.invalidate();
    EXPECT_EQ(render().size(), 25u);
    state.width = 40;
    changed = render();
    ASSERT_EQ(changed.size(), 25u);
    EXPECT_EQ(changed[0], (PixelRect{0, 0, 720, 16}));
}

// A renderer that has drawn every step since the first keeps the same
// picture, and the same answer on blinking, as one that draws the step's
// screen afresh: through writes, blink phases, cursor moves and blinks, a
// change of display kind and of width, writes that change nothing, and
// blinking cells coming and going.
TEST_F(Renderer, KeptPictureMatchesAFreshOneThroughEveryKindOfChange) {
    struct Step {
        const char* what;
        void (*change)(DisplayMemory&, ScreenState&);
    };
    const Step steps[] = {
        {"first screen", [](DisplayMemory& m, ScreenState&) { m[0] = {'A', 0x1E}; }},
        {"nothing", [](DisplayMemory&, ScreenState&) {}},
        {"a blinking cell", [](DisplayMemory& m, ScreenState&) { m[85] = {'*', 0x8F}; }},
        {"blink off", [](DisplayMemory&, ScreenState& s) { s.blinkOn = false; }},
        {"blink on", [](DisplayMemory&, ScreenState& s) { s.blinkOn = true; }},
        {"the same cell again", [](DisplayMemory& m, ScreenState&) { m[85] = {'*', 0x8F}; }},
        {"the blinking cell goes", [](DisplayMemory& m, ScreenState&) { m[85] = {'*', 0x0F}; }},
        {"cursor shown", [](DisplayMemory&, ScreenState& s) { s.cursor = {true, 3, 7, true}; }},
        {"cursor off phase", [](DisplayMemory&, ScreenState& s) { s.cursor.on = false; }},
        {"cursor on, moved", [](DisplayMemory&, ScreenState& s) { s.cursor = {true, 4, 1, true}; }},
        {"written under the cursor", [](DisplayMemory& m, ScreenState&) { m[240] = {'Q', 0x4A}; }},
        {"cursor hidden", [](DisplayMemory&, ScreenState& s) { s.cursor.visible = false; }},
        {"monochrome", [](DisplayMemory&, ScreenState& s) { s.monochrome = true; }},
        {"colour, 40 columns", [](DisplayMemory& m, ScreenState& s) {
             s.monochrome = false;
             s.width = 40;
             m[999] = {0xC4, 0x8E};
         }},
        {"blink off on 40", [](DisplayMemory&, ScreenState& s) { s.blinkOn = false; }},
        {"a frame of writes", [](DisplayMemory& m, ScreenState&) {
             for (int i = 0; i < 5; ++i) m[6 * 40 + 11 + i] = {0xCD, 0x47};
         }},
        {"80 columns again", [](DisplayMemory&, ScreenState& s) { s.width = 80; }},
    };
    const std::size_t size = static_cast<std::size_t>(kStride) * kScreenHeight;
    for (int row = 1; row <= 25; ++row) put(row, 2 * row, static_cast<std::uint8_t>('a' + row), 0x07);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(memory, state);
        render();
        TextRenderer fresh;
        std::vector<std::uint32_t> expected(size, kUntouched);
        fresh.render(memory, state, {expected.data(), kStride});
        ASSERT_EQ(pixels, expected);
        EXPECT_EQ(renderer.hasBlinkingCells(), fresh.hasBlinkingCells());
    }
}

TEST_F(Renderer, ScaledCopyEnlargesTheRectangle) {
    put(1, 2, 0xDB, 0x0E);  // a yellow block at x 9..17
    render();
    const int factor = 3;
    std::vector<std::uint32_t> big(static_cast<std::size_t>(kScreenWidth * factor) * kScreenHeight * factor, kUntouched);
    const PixelRect rect{9, 0, 9, 16};
    scaleRect(pixels.data(), kStride, rect, big.data(), kScreenWidth * factor, factor);
    const int bigStride = kScreenWidth * factor;
    for (int y = 0; y < 16 * factor; ++y) {
        for (int x = 0; x < 30 * factor; ++x) {
            const bool inside = x >= 27 && x < 54;
            ASSERT_EQ(big[static_cast<std::size_t>(y) * bigStride + x], inside ? kYellow : kUntouched) << x << "," << y;
        }
    }
    EXPECT_EQ(big[static_cast<std::size_t>(16 * factor) * bigStride + 27], kUntouched);
}

}  // namespace
}  // namespace mk::vga
