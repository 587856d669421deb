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

TEST(WindowLayout, LargestWholeScaleCentredOrSmallerWhole) {
    struct Case {
        int w, h;
        Layout expected;
    };
    const Case cases[] = {
        {720, 400, {1, 0, 0, 720, 400}},       {1440, 800, {2, 0, 0, 1440, 800}},
        {1439, 800, {1, 359, 200, 720, 400}},  {1500, 850, {2, 30, 25, 1440, 800}},
        {2160, 900, {2, 360, 50, 1440, 800}},  {3840, 2160, {5, 120, 80, 3600, 2000}},
        // Smaller than the screen: the screen smaller, whole, in its shape.
        {700, 390, {0, 0, 1, 700, 388}},       {640, 480, {0, 0, 62, 640, 355}},
        {719, 400, {0, 0, 0, 719, 399}},       {720, 399, {0, 1, 0, 718, 399}},
        {1000, 300, {0, 230, 0, 540, 300}},    {180, 100, {0, 0, 0, 180, 100}},
        {1, 1, {0, 0, 0, 1, 1}},               {0, 0, {0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(layoutFor(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(WindowPointer, PixelToTextCell) {
    using Cell = std::optional<TextCell>;
    const Cell none;
    struct Case {
        int w, h, columns, x, y;
        Cell expected;
    };
    const Case cases[] = {
        // Scale 1: cells of 9 x 16; the last pixel of a cell, the first of the next.
        {720, 400, 80, 0, 0, TextCell{1, 1}},      {720, 400, 80, 8, 15, TextCell{1, 1}},
        {720, 400, 80, 9, 15, TextCell{1, 2}},     {720, 400, 80, 8, 16, TextCell{2, 1}},
        {720, 400, 80, 719, 399, TextCell{25, 80}}, {720, 400, 80, 720, 399, none},
        {720, 400, 80, 719, 400, none},            {720, 400, 80, -1, 0, none},
        // Scale 2 and 3.
        {1440, 800, 80, 17, 31, TextCell{1, 1}},   {1440, 800, 80, 18, 31, TextCell{1, 2}},
        {1440, 800, 80, 17, 32, TextCell{2, 1}},   {1440, 800, 80, 1439, 799, TextCell{25, 80}},
        {2160, 1200, 80, 26, 47, TextCell{1, 1}},  {2160, 1200, 80, 27, 48, TextCell{2, 2}},
        {2160, 1200, 80, 2159, 1199, TextCell{25, 80}},
        // The 40-column screen: cells of 18 x 16 before scaling.
        {720, 400, 40, 17, 0, TextCell{1, 1}},     {720, 400, 40, 18, 0, TextCell{1, 2}},
        {720, 400, 40, 719, 399, TextCell{25, 40}}, {1440, 800, 40, 35, 31, TextCell{1, 1}},
        {1440, 800, 40, 36, 32, TextCell{2, 2}},   {1440, 800, 40, 1439, 799, TextCell{25, 40}},
        // Sizes that are not multiples: black around the screen hits no cell.
        {1500, 850, 80, 29, 25, none},             {1500, 850, 80, 30, 24, none},
        {1500, 850, 80, 30, 25, TextCell{1, 1}},   {1500, 850, 80, 1469, 824, TextCell{25, 80}},
        {1500, 850, 80, 1470, 824, none},          {1500, 850, 80, 1469, 825, none},
        {1500, 850, 40, 30 + 36 * 19, 25 + 32 * 11, TextCell{12, 20}},
        {1439, 800, 80, 358, 200, none},           {1439, 800, 80, 359, 199, none},
        {1439, 800, 80, 359, 200, TextCell{1, 1}}, {1439, 800, 80, 1078, 599, TextCell{25, 80}},
        {1439, 800, 80, 1079, 599, none},          {1439, 800, 80, 1078, 600, none},
        {3840, 2160, 80, 119, 80, none},           {3840, 2160, 80, 120 + 45 * 79, 80 + 80 * 24, TextCell{25, 80}},
        {3840, 2160, 80, 120 + 45 * 79 - 1, 80 + 80 * 24 - 1, TextCell{24, 79}},
        {3840, 2160, 80, 120 + 45 * 80, 80, none},
        // A surface smaller than the screen shows all of it, smaller.
        {640, 480, 80, 0, 62, TextCell{1, 1}},     {640, 480, 80, 0, 61, none},
        {640, 480, 80, 639, 416, TextCell{25, 80}}, {640, 480, 80, 639, 417, none},
        {640, 480, 80, 7, 76, TextCell{1, 1}},     {640, 480, 80, 8, 77, TextCell{2, 2}},
        {640, 480, 40, 639, 416, TextCell{25, 40}}, {640, 480, 40, 320, 62 + 170, TextCell{12, 21}},
        {180, 100, 80, 179, 99, TextCell{25, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellAtPixel(c.w, c.h, c.columns, c.x, c.y), c.expected)
            << c.w << "x" << c.h << " at " << c.x << "," << c.y << " on " << c.columns << " columns";
}

TEST(WindowPointer, WindowPlaceToSurfacePixel) {
    struct Case {
        double position, extent;
        int surfacePixels, expected;
    };
    const Case cases[] = {
        // The mouse, window as large as its surface.
        {0, 1440, 1440, 0},
        {1439, 1440, 1440, 1439},
        // A high-density display: twice (and one and a half times) the pixels.
        {0, 720, 1440, 0},
        {1, 720, 1440, 2},
        {719, 720, 1440, 1438},
        {101, 960, 1440, 151},
        // Before the window (a release outside it).
        {-1, 720, 720, -1},
        {-1, 720, 1440, -2},
        // A touch: its place out of 1.
        {0.0, 1.0, 1440, 0},
        {0.5, 1.0, 1440, 720},
        {0.99999, 1.0, 1440, 1439},
        {1.0, 1.0, 1440, 1440},
        {-0.001, 1.0, 1440, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surfacePixel(c.position, c.extent, c.surfacePixels), c.expected)
            << c.position << " of " << c.extent << " on " << c.surfacePixels;
    // A window of 720 x 400 coordinates drawn at 1440 x 800 pixels (scale
    // 2): the mouse at (9, 16) is on pixel (18, 32), row 2, column 2; taken
    // for a pixel, (9, 16) would be row 1, column 1.
    EXPECT_EQ(cellAtPixel(1440, 800, 80, surfacePixel(9, 720, 1440), surfacePixel(16, 400, 800)),
              (TextCell{2, 2}));
    EXPECT_EQ(cellAtPixel(1440, 800, 80, 9, 16), (TextCell{1, 1}));
}

TEST(WindowLayout, OpensAtTwoOrTheLargestThatFits) {
    EXPECT_EQ(openingSize(1920, 1050), (WindowSize{1440, 800}));
    EXPECT_EQ(openingSize(3840, 2100), (WindowSize{1440, 800}));
    EXPECT_EQ(openingSize(1440, 800), (WindowSize{1440, 800}));
    EXPECT_EQ(openingSize(1366, 740), (WindowSize{720, 400}));
    EXPECT_EQ(openingSize(720, 400), (WindowSize{720, 400}));
    // A display smaller than the screen (after the frame): the largest of
    // the screen's shape that fits.
    EXPECT_EQ(openingSize(640, 480), (WindowSize{640, 355}));
    EXPECT_EQ(openingSize(640, 420), (WindowSize{640, 355}));
    EXPECT_EQ(openingSize(800, 380), (WindowSize{684, 380}));
}

TEST_F(Presenter, ASmallerSurfaceShowsTheWholeScreen) {
    // Full blocks in the corners, bright white: each corner pixel of the
    // smaller screen shows them, the black above and below stays black.
    for (auto [row, column] : {std::pair{1, 1}, {1, 80}, {25, 1}, {25, 80}}) put(row, column, 0xDB, 0x0F);
    Surface s = makeSurface(640, 480);
    ASSERT_TRUE(s);
    presenter.repaint(s.get());
    for (const SDL_Rect& r : present(s.get())) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 62);
        EXPECT_LE(r.x + r.w, 640);
        EXPECT_LE(r.y + r.h, 62 + 355);
    }
    for (auto [x, y] : {std::pair{0, 62}, {639, 62}, {0, 416}, {639, 416}})
        EXPECT_EQ(pixelAt(s.get(), x, y), paletteArgb(15)) << x << "," << y;
    EXPECT_EQ(pixelAt(s.get(), 320, 61), paletteArgb(0));
    EXPECT_EQ(pixelAt(s.get(), 320, 417), paletteArgb(0));
    EXPECT_EQ(pixelAt(s.get(), 320, 200), paletteArgb(0));  // a blank cell

    // A change draws only what shows its cell.
    put(13, 40, 0xDB, 0x0E);
    const auto rects = present(s.get());
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x, 312);  // screen pixels 351..359 of 720 on 640
    EXPECT_EQ(rects[0].w, 8);
    EXPECT_EQ(pixelAt(s.get(), 315, 62 + 12 * 16 * 355 / 400 + 2), paletteArgb(14));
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

}  // namespace
}  // namespace mk::window
