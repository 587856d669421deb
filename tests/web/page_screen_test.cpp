/*
 * Checks the path from a text console to the page's RGBA image. Each test writes to a headless
 * console and presents it at a chosen time; presenting redraws what differs and returns one
 * rectangle around it, or nothing. The screen then tells when blinking text or the cursor next
 * needs a redraw. Times are passed in as plain durations, so no test has to wait.
 */
#include <gtest/gtest.h>

#include "headless/headless_console.hpp"
#include "vga/blink_clock.hpp"
#include "vga/palette.hpp"
#include "web/page_screen.hpp"

namespace mk::web {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using vga::kScreenWidth;

// The RGBA bytes of one pixel of the page's image.
std::array<int, 4> pixelAt(const PageScreen& screen, int x, int y) {
    // Rows follow each other without padding, four bytes to a pixel.
    const std::uint8_t* p = screen.rgba() + (static_cast<std::size_t>(y) * kScreenWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> rgbaOf(int colour) {
    const std::uint32_t c = vga::kPalette[colour];
    // Red is not masked, so the comparison relies on palette entries having nothing above bit 23;
    // the alpha byte is expected to be 255 throughout.
    return {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF), 255};
}

class PageScreenTest : public ::testing::Test {
protected:
    // A visible cursor would add its own cell to the changed rectangles and its own blink to the
    // times due, so only the test about the cursor shows it.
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
    // Column 10 starts at x = 9 * 9 = 81 and row 3 at y = 2 * 16 = 32, so this looks near the
    // middle of the cell.
    EXPECT_EQ(pixelAt(screen, 9 * 9 + 4, 2 * 16 + 8), rgbaOf(15));
    EXPECT_EQ(pixelAt(screen, 0, 0), rgbaOf(0));

    EXPECT_FALSE(screen.present(con, milliseconds{10}));  // nothing changed

    con.writeAt(3, 10, " ");
    con.writeAt(5, 2, "x");
    const auto second = screen.present(con, milliseconds{20});
    ASSERT_TRUE(second);
    // Both cells in one rectangle: rows 3 to 5, columns 2 to 10.
    EXPECT_EQ(*second, (vga::PixelRect{9, 32, 9 * 9, 3 * 16}));
    // The blank overwrote the block, so the same pixel now has the background colour 4.
    EXPECT_EQ(pixelAt(screen, 9 * 9 + 4, 2 * 16 + 8), rgbaOf(4));
}

TEST_F(PageScreenTest, WithoutBlinkOrCursorNothingIsDue) {
    con.setColours(14, 1);
    con.writeAt(1, 1, "steady");
    screen.present(con, milliseconds{5});
    EXPECT_FALSE(screen.nextChange(milliseconds{5}));
}

TEST_F(PageScreenTest, BlinkingTextIsDueAtItsNextPhaseAndRedrawnThere) {
    // 31 is 16 + 15: adding 16 to a foreground colour makes it blink.
    con.setColours(31, 1);  // blinking bright white on blue
    con.writeAt(12, 40, "\xDB");
    screen.present(con, milliseconds{100});
    const auto due = screen.nextChange(milliseconds{100});
    ASSERT_TRUE(due);
    EXPECT_EQ(*due, vga::nextAttributeBlinkChange(milliseconds{100}));
    EXPECT_EQ(pixelAt(screen, 39 * 9 + 3, 11 * 16 + 5), rgbaOf(15));

    // Presenting at exactly the time due must already show the new phase; otherwise a caller that
    // wakes on time would draw nothing.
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
    const auto rect = screen.present(con, *due);
    ASSERT_TRUE(rect);
    // The whole cell at row 4, column 7 is reported, although the cursor fills only part of it.
    EXPECT_EQ(*rect, (vga::PixelRect{6 * 9, 3 * 16, 9, 16}));
}

TEST_F(PageScreenTest, ShowsTheFortyColumnScreenAndKeepsWhatItShowed) {
    con.setTextMode(40);
    con.setColours(10, 0);
    con.writeAt(1, 40, "\xDB");
    screen.present(con, milliseconds{0});
    EXPECT_EQ(screen.shownState().width, 40);
    // Cells are counted from 0 along the row, so column 40 of row 1 is cell 39.
    EXPECT_EQ(screen.shownMemory()[39].ch, 0xDB);
    // Column 40 covers the last 18 pixels of the row.
    EXPECT_EQ(pixelAt(screen, 720 - 18, 8), rgbaOf(10));
    // The pixel just left of it belongs to column 39, which is blank.
    EXPECT_EQ(pixelAt(screen, 720 - 19, 8), rgbaOf(0));
}

TEST(BoundingRect, JoinsRectangles) {
    EXPECT_FALSE(boundingRect({}));
    EXPECT_EQ(boundingRect({{5, 6, 7, 8}}), (vga::PixelRect{5, 6, 7, 8}));
    // The right edge is 100 + 9 = 109 and the bottom edge 48 + 16 = 64, so the result is 109 wide
    // and, starting from y = 16, 48 high.
    EXPECT_EQ(boundingRect({{100, 16, 9, 16}, {0, 48, 18, 16}}), (vga::PixelRect{0, 16, 109, 48}));
}

}  // namespace
}  // namespace mk::web
