// The window's drawing path into plain SDL surfaces: no video driver, no
// display. The font table and the palette are the references.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>

#include "vga/font.hpp"
#include "vga/palette.hpp"
#include "window/surface_presenter.hpp"

namespace mk::window {
namespace {

using vga::glyph;
using vga::paletteArgb;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface makeSurface(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGB888) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 0x12, 0x34, 0x56));  // not black: see what is painted
    return s;
}

// The pixel of a 32-bit surface as 0xFFRRGGBB.
std::uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    Uint32 raw = 0;
    std::memcpy(&raw, row + static_cast<std::size_t>(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

class Presenter : public ::testing::Test {
protected:
    void put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
        memory[(row - 1) * state.width + (column - 1)] = Cell{ch, attr};
    }
    std::vector<SDL_Rect> present(SDL_Surface* s) { return presenter.present(memory, state, s); }

    // The cell at row, column shows glyph `ch` in fg on bg at the surface's
    // layout, the ninth column as `ninthLit` says.
    void expectCell(SDL_Surface* s, int row, int column, std::uint8_t ch, std::uint32_t fg, std::uint32_t bg,
                    bool ninthRepeatsEighth) {
        const Layout layout = layoutFor(s->w, s->h);
        const int k = layout.scale;
        const int across = state.width == 40 ? 2 : 1;  // source pixels per font pixel
        const vga::Glyph& g = glyph(ch);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 9; ++x) {
                const int bit = x < 8 ? x : (ninthRepeatsEighth ? 7 : -1);
                const bool lit = bit >= 0 && ((g[y] >> (7 - bit)) & 1);
                for (int dx = 0; dx < across * k; ++dx) {
                    for (int dy = 0; dy < k; ++dy) {
                        const int px = layout.x + ((column - 1) * 9 * across + x * across) * k + dx;
                        const int py = layout.y + ((row - 1) * 16 + y) * k + dy;
                        ASSERT_EQ(pixelAt(s, px, py), lit ? fg : bg)
                            << "char " << int(ch) << " font x " << x << " y " << y << " at " << px << "," << py;
                    }
                }
            }
        }
    }

    DisplayMemory memory{};
    vga::ScreenState state;
    SurfacePresenter presenter;
};

TEST(WindowLayout, LargestWholeScaleCentred) {
    struct Case {
        int w, h;
        Layout expected;
    };
    const Case cases[] = {
        {720, 400, {1, 0, 0}},       {1440, 800, {2, 0, 0}},     {1439, 800, {1, 359, 200}},
        {1500, 850, {2, 30, 25}},    {2160, 900, {2, 360, 50}},  {3840, 2160, {5, 120, 80}},
        {700, 390, {1, -10, -5}},    {0, 0, {1, -360, -200}},
    };
    for (const Case& c : cases) EXPECT_EQ(layoutFor(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(WindowLayout, OpensAtTwoOrTheLargestThatFits) {
    EXPECT_EQ(openingScale(1920, 1050), 2);
    EXPECT_EQ(openingScale(3840, 2100), 2);
    EXPECT_EQ(openingScale(1440, 800), 2);
    EXPECT_EQ(openingScale(1366, 740), 1);
    EXPECT_EQ(openingScale(640, 480), 1);
}

TEST_F(Presenter, GlyphsDoubledAtScaleTwoAndTheNinthColumn) {
    // Letters and shades keep their ninth column as background; the line
    // drawing characters 0xC0..0xDF repeat their eighth so lines join.
    struct Case {
        int column;
        std::uint8_t ch;
        bool ninthRepeats;
    };
    const Case cases[] = {{1, 'A', false}, {2, 'M', false}, {3, 0xB0, false}, {4, 0xC4, true},
                          {5, 0xDB, true}, {6, 0xDF, true}, {7, 0xBF, false}, {8, 0xE0, false}};
    for (const Case& c : cases) put(1, c.column, c.ch, 0x1F);  // bright white on blue
    Surface s = makeSurface(1440, 800);
    ASSERT_TRUE(s);
    presenter.repaint(s.get());
    present(s.get());
    for (const Case& c : cases) expectCell(s.get(), 1, c.column, c.ch, paletteArgb(15), paletteArgb(1), c.ninthRepeats);
    // A line character's ninth column really is lit where its eighth is.
    EXPECT_EQ(pixelAt(s.get(), (3 * 9 + 8) * 2, 7 * 2), paletteArgb(15));
}

TEST_F(Presenter, FortyColumnCellsAreDoubledAcross) {
    state.width = 40;
    put(25, 40, 'W', 0x4E);  // yellow on red, the last cell of the screen
    put(1, 1, 0xC9, 0x4E);
    Surface s = makeSurface(720, 400);
    presenter.repaint(s.get());
    present(s.get());
    expectCell(s.get(), 25, 40, 'W', paletteArgb(14), paletteArgb(4), false);
    expectCell(s.get(), 1, 1, 0xC9, paletteArgb(14), paletteArgb(4), true);
}

TEST_F(Presenter, EveryColourOfThePalette) {
    // A full block shows the foreground, a blank the background.
    for (int c = 0; c < 16; ++c) put(2, 1 + c, 0xDB, static_cast<std::uint8_t>(c));
    for (int b = 0; b < 8; ++b) put(3, 1 + b, ' ', static_cast<std::uint8_t>(b << 4 | 15));
    Surface s = makeSurface(720, 400);
    presenter.repaint(s.get());
    present(s.get());
    for (int c = 0; c < 16; ++c) EXPECT_EQ(pixelAt(s.get(), c * 9 + 4, 16 + 8), paletteArgb(c)) << c;
    for (int b = 0; b < 8; ++b) EXPECT_EQ(pixelAt(s.get(), b * 9 + 4, 32 + 8), paletteArgb(b)) << b;
    EXPECT_EQ(pixelAt(s.get(), 719, 399), paletteArgb(0));  // blank 7 on 0 elsewhere
}

TEST_F(Presenter, ABlinkingCellInBothPhasesAndOnlyItRedrawn) {
    put(12, 40, 'X', 0x8F | 0x20);  // blinking bright white on green
    Surface s = makeSurface(1440, 800);
    presenter.repaint(s.get());
    present(s.get());
    expectCell(s.get(), 12, 40, 'X', paletteArgb(15), paletteArgb(2), false);
    EXPECT_TRUE(presenter.renderer().hasBlinkingCells());

    state.blinkOn = false;
    const auto rects = present(s.get());
    expectCell(s.get(), 12, 40, ' ', paletteArgb(15), paletteArgb(2), false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 39 * 9 * 2);
    EXPECT_EQ(rects[0].y, 11 * 16 * 2);
    EXPECT_EQ(rects[0].w, 18);
    EXPECT_EQ(rects[0].h, 32);
    // Nothing changed: nothing to show.
    EXPECT_TRUE(present(s.get()).empty());
}

TEST_F(Presenter, TheCursorIsTheUnderlineOnScanLines13And14) {
    put(10, 20, ' ', 0x1E);  // yellow on blue
    state.cursor = {true, 10, 20, true};
    Surface s = makeSurface(720, 400);
    presenter.repaint(s.get());
    present(s.get());
    const int x = 19 * 9, y = 9 * 16;
    for (int line = 0; line < 16; ++line) {
        const bool under = line == 13 || line == 14;
        for (int dx = 0; dx < 9; ++dx)
            ASSERT_EQ(pixelAt(s.get(), x + dx, y + line), under ? paletteArgb(14) : paletteArgb(1))
                << "line " << line << " x " << dx;
    }
    state.cursor.on = false;  // its blink phase
    present(s.get());
    EXPECT_EQ(pixelAt(s.get(), x + 4, y + 13), paletteArgb(1));
}

TEST_F(Presenter, CentredOnBlackInALargerSurface) {
    put(1, 1, 0xDB, 0x0C);
    Surface s = makeSurface(1500, 850);
    const auto whole = presenter.repaint(s.get());
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].w, 1500);
    const auto rects = present(s.get());
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].x, 30);
    EXPECT_EQ(rects[0].y, 25);
    EXPECT_EQ(pixelAt(s.get(), 29, 100), paletteArgb(0));   // the border
    EXPECT_EQ(pixelAt(s.get(), 700, 24), paletteArgb(0));
    EXPECT_EQ(pixelAt(s.get(), 1499, 849), paletteArgb(0));
    EXPECT_EQ(pixelAt(s.get(), 30, 25), paletteArgb(12));   // the block's first pixel
    EXPECT_EQ(pixelAt(s.get(), 30 + 17, 25 + 31), paletteArgb(12));
}

TEST_F(Presenter, OtherSurfaceFormatsAreConverted) {
    put(1, 1, 0xDB, 0x0E);
    put(1, 2, 0xDB, 0x09);
    Surface s = makeSurface(720, 400, SDL_PIXELFORMAT_ABGR8888);
    presenter.repaint(s.get());
    present(s.get());
    EXPECT_EQ(pixelAt(s.get(), 4, 8), paletteArgb(14));
    EXPECT_EQ(pixelAt(s.get(), 13, 8), paletteArgb(9));
}

TEST_F(Presenter, ASurfaceSmallerThanTheScreenIsClipped) {
    put(1, 2, 0xDB, 0x0A);  // screen pixels 9..17
    put(25, 79, 0xDB, 0x0A);  // screen pixels 702..710
    Surface s = makeSurface(700, 390);  // layout x -10, y -5
    presenter.repaint(s.get());
    const auto rects = present(s.get());
    for (const SDL_Rect& r : rects) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 700);
        EXPECT_LE(r.y + r.h, 390);
    }
    EXPECT_EQ(pixelAt(s.get(), 0, 0), paletteArgb(10));     // screen pixel 10, 5: in the block
    EXPECT_EQ(pixelAt(s.get(), 699, 389), paletteArgb(10)); // screen pixel 709, 394
}

}  // namespace
}  // namespace mk::window
