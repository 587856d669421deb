/*
 * Follows a text screen from console memory to the RGBA image of a page. The tests write to a
 * HeadlessConsole, present it at a chosen time and compare the returned rectangle and single
 * pixels; nextChange is asked after present, because its answer depends on the screen last shown.
 * The line test renders the same memory directly with TextRenderer as a full-size reference, finds
 * the lines there and looks for them in each smaller image.
 */
#include <gtest/gtest.h>

#include "headless/headless_console.hpp"
#include "vga/blink_clock.hpp"
#include "vga/palette.hpp"
#include "vga/text_renderer.hpp"
#include "web/page_screen.hpp"

namespace mk::web {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using vga::kScreenWidth;

// The RGBA bytes of one pixel of the page's image.
std::array<int, 4> pixelAt(const PageScreen& screen, int x, int y) {
    const std::uint8_t* p = screen.rgba() + (static_cast<std::size_t>(y) * kScreenWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> rgbaOf(int colour) {
    // Red is taken without a mask, so the palette entry must have nothing above bit 23; alpha is
    // 255 because the image is opaque.
    const std::uint32_t c = vga::kPalette[colour];
    return {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF), 255};
}

class PageScreenTest : public ::testing::Test {
protected:
    // A visible cursor blinks, which would add its cell to the changed rectangles and its phase
    // changes to the due times.
    PageScreenTest() { con.hideCursor(); }
    HeadlessConsole con;
    PageScreen screen;
};

TEST_F(PageScreenTest, FirstPresentDrawsEverythingThenOnlyWhatChanged) {
    con.setColours(15, 4);
    con.writeAt(3, 10, "\xDB");  // a full block: every pixel of the cell lit
    const auto first = screen.present(con, nanoseconds{0});
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (vga::PixelRect{0, 0, 720, 400}));
    // Row 3, column 10 starts at x 81, y 32, so this is pixel (85, 40), well inside the cell.
    EXPECT_EQ(pixelAt(screen, 9 * 9 + 4, 2 * 16 + 8), rgbaOf(15));
    EXPECT_EQ(pixelAt(screen, 0, 0), rgbaOf(0));

    EXPECT_FALSE(screen.present(con, milliseconds{10}));  // nothing changed

    // The colours are still 15 on 4, so the blank leaves the cell in plain colour 4.
    con.writeAt(3, 10, " ");
    con.writeAt(5, 2, "x");
    const auto second = screen.present(con, milliseconds{20});
    ASSERT_TRUE(second);
    // Both cells in one rectangle: rows 3 to 5, columns 2 to 10.
    EXPECT_EQ(*second, (vga::PixelRect{9, 32, 9 * 9, 3 * 16}));
    EXPECT_EQ(pixelAt(screen, 9 * 9 + 4, 2 * 16 + 8), rgbaOf(4));
}

TEST_F(PageScreenTest, WithoutBlinkOrCursorNothingIsDue) {
    con.setColours(14, 1);
    con.writeAt(1, 1, "steady");
    screen.present(con, milliseconds{5});
    EXPECT_FALSE(screen.nextChange(milliseconds{5}));
}

TEST_F(PageScreenTest, BlinkingTextIsDueAtItsNextPhaseAndRedrawnThere) {
    con.setColours(31, 1);  // blinking bright white on blue
    con.writeAt(12, 40, "\xDB");
    // 100 ms is exactly the start of frame 7, in the attribute's on phase, so the block is visible
    // now and due to vanish at frame 16, about 229 ms.
    screen.present(con, milliseconds{100});
    const auto due = screen.nextChange(milliseconds{100});
    ASSERT_TRUE(due);
    EXPECT_EQ(*due, vga::nextAttributeBlinkChange(milliseconds{100}));
    EXPECT_EQ(pixelAt(screen, 39 * 9 + 3, 11 * 16 + 5), rgbaOf(15));

    const auto rect = screen.present(con, *due);
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (vga::PixelRect{39 * 9, 11 * 16, 9, 16}));
    EXPECT_EQ(pixelAt(screen, 39 * 9 + 3, 11 * 16 + 5), rgbaOf(1));  // hidden phase
}

TEST_F(PageScreenTest, AVisibleCursorIsDueAtItsOwnFasterBlink) {
    con.moveCursor(4, 7);
    con.showCursor();
    screen.present(con, milliseconds{0});
    const auto due = screen.nextChange(milliseconds{0});
    ASSERT_TRUE(due);
    EXPECT_EQ(*due, vga::nextCursorBlinkChange(milliseconds{0}));
    // Only the underline changes, yet the rectangle covers the cursor's whole cell.
    const auto rect = screen.present(con, *due);
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (vga::PixelRect{6 * 9, 3 * 16, 9, 16}));
}

TEST_F(PageScreenTest, ShowsTheFortyColumnScreenAndKeepsWhatItShowed) {
    con.setTextMode(40);
    con.setColours(10, 0);
    con.writeAt(1, 40, "\xDB");
    screen.present(con, milliseconds{0});
    EXPECT_EQ(screen.shownState().width, 40);
    EXPECT_EQ(screen.shownMemory()[39].ch, 0xDB);
    // Column 40 covers the last 18 pixels of the row.
    EXPECT_EQ(pixelAt(screen, 720 - 18, 8), rgbaOf(10));
    EXPECT_EQ(pixelAt(screen, 720 - 19, 8), rgbaOf(0));
}

TEST(BoundingRect, JoinsRectangles) {
    EXPECT_FALSE(boundingRect({}));
    EXPECT_EQ(boundingRect({{5, 6, 7, 8}}), (vga::PixelRect{5, 6, 7, 8}));
    // The right edge is max(109, 18) and the bottom max(32, 64), so the result spans x 0 to 109
    // and y 16 to 64, gaps included.
    EXPECT_EQ(boundingRect({{100, 16, 9, 16}, {0, 48, 18, 16}}), (vga::PixelRect{0, 16, 109, 48}));
}

// Drawn smaller than 720 x 400, a board of one-pixel lines (single and
// double, across and down, on both screen widths and both displays) keeps
// each of its lines at every size: the result row or column where a line
// falls shows it along the line's whole length. (A nearest-pixel
// reduction loses lines at most of these sizes.)
TEST(ReduceKeepingLines, EveryLineOfABoardStaysAtEverySize) {
    for (const int columns : {40, 80}) {
        for (const bool mono : {false, true}) {
            SCOPED_TRACE(testing::Message() << columns << " columns" << (mono ? ", monochrome" : ""));
            HeadlessConsole con(mono);
            con.setTextMode(columns);
            con.hideCursor();
            con.setColours(14, 1);
            const int last = columns - 2;
            // The board's background, then its lines.
            for (int row = 2; row <= 22; ++row) con.writeAt(row, 1, std::string(static_cast<std::size_t>(columns), ' '));
            // These lines cover columns 3 to last - 1; the line down at column last stands just
            // beyond their end.
            for (const int row : {4, 8, 12, 16}) con.writeAt(row, 3, std::string(static_cast<std::size_t>(last - 3), '\xC4'));
            con.writeAt(20, 3, std::string(static_cast<std::size_t>(last - 3), '\xCD'));
            // Rows 8, 12 and 16 are left out so that the lines down do not overwrite the lines
            // across.
            for (int row = 5; row <= 19; ++row)
                if (row % 4 != 0)
                    for (const int column : {3, columns / 3, 2 * columns / 3, last}) con.writeAt(row, column, "\xB3");
            PageScreen screen;
            screen.present(con, nanoseconds{0});
            // The source's lines: rows lit across the middle of the board,
            // columns lit down it.
            std::vector<std::uint32_t> argb(static_cast<std::size_t>(kScreenWidth) * vga::kScreenHeight);
            // The state is set by hand and must match the console's width and display kind, or the
            // reference would show a different picture.
            vga::TextRenderer renderer;
            vga::ScreenState state;
            state.width = columns;
            state.monochrome = mono;
            renderer.render(con.memory(), state, {argb.data(), kScreenWidth});
            const int cellWidth = kScreenWidth / columns;
            // This falls in column 21 of 40 or 41 of 80, where no line down stands, so only the
            // lines across are lit there.
            const int across = (columns / 2) * cellWidth + cellWidth / 2;  // a column inside the lines across
            // The colour is read from a line cell in row 4, because the monochrome display does
            // not show it as yellow on blue.
            const std::uint32_t lit = vga::paletteArgb(
                vga::TextRenderer::lookOf(con.memory()[static_cast<std::size_t>(3 * columns + 5)], state, false).foreground);
            std::vector<int> lineRows, lineColumns;
            // Only the board's rows 2 to 22 are searched: in monochrome its lines are black, like
            // the empty screen around it.
            for (int y = 16; y < 22 * 16; ++y)
                if (argb[static_cast<std::size_t>(y) * kScreenWidth + across] == lit) lineRows.push_back(y);
            const int down = 10 * 16 + 8;  // a row inside the lines down
            for (int x = 0; x < kScreenWidth; ++x)
                if (argb[static_cast<std::size_t>(down) * kScreenWidth + x] == lit) lineColumns.push_back(x);
            // Counts runs of neighbouring positions, not pixels, since a line may be several
            // pixels thick; on 40 columns each pixel is doubled across. For example 5, 6, 9 makes
            // two lines.
            auto lines = [](const std::vector<int>& lit) {
                int count = 0;
                for (std::size_t k = 0; k < lit.size(); ++k) count += k == 0 || lit[k] != lit[k - 1] + 1;
                return count;
            };
            ASSERT_EQ(lines(lineRows), 6) << "four single lines and a double one";
            ASSERT_EQ(lines(lineColumns), 4);

            // Widths run from just below full size to half of it, with the height kept in the
            // screen's 5:9 proportion, from 399 down to 200.
            for (int width = 719; width >= 360; --width) {
                const int height = width * 5 / 9;
                const std::uint8_t* rgba = screen.reduced(width, height);
                auto litAt = [&](int x, int y) {
                    const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
                    return (static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]) ==
                           (lit & 0xFFFFFF);
                };
                // The result pixel whose box of source pixels holds `at`.
                auto boxOf = [](int at, int n, int size) {
                    // The rounded-down guess can be one box short. For source row 55 at height 399
                    // it gives 54, but box 54 ends before row 55, so the loop steps on to 55.
                    int k = static_cast<int>(static_cast<long long>(at) * n / size);
                    while (static_cast<long long>(k + 1) * size / n <= at) ++k;
                    return k;
                };
                for (const int y : lineRows) {
                    const int j = boxOf(y, height, vga::kScreenHeight);
                    // Runs from the start of column 4 to the end of column last - 1, scaled to the
                    // reduced width, so it stays within the line.
                    for (int i = 3 * cellWidth * width / kScreenWidth; i < (last - 1) * cellWidth * width / kScreenWidth; ++i)
                        if (!litAt(i, j)) {
                            ADD_FAILURE() << "at " << width << "x" << height << " the line at row " << y
                                          << " is broken at " << i << "," << j;
                            // Leaves the whole test at the first break, as one bad reduction could
                            // otherwise report thousands of pixels.
                            return;
                        }
                }
                for (const int x : lineColumns) {
                    const int i = boxOf(x, width, kScreenWidth);
                    // Source rows 64 to 111 are text rows 5 to 7, the first unbroken piece of the
                    // lines down, before the line across in row 8.
                    for (int j = boxOf(4 * 16, height, vga::kScreenHeight); j <= boxOf(7 * 16 - 1, height, vga::kScreenHeight); ++j)
                        if (!litAt(i, j)) {
                            ADD_FAILURE() << "at " << width << "x" << height << " the line at column " << x
                                          << " is broken at " << i << "," << j;
                            return;
                        }
                }
            }
        }
    }
}

}  // namespace
}  // namespace mk::web
