/*
 * Checks the conversion of a point in the displayed box to a text row and column, both counted
 * from 1. The box may have any size, so the point is scaled by columns / width and 25 rows /
 * height; points outside give no cell.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "web/pointer_cell.hpp"

namespace mk::web {
namespace {

// TextCell takes the row first, the reverse of the x, y order of the point.
struct Case {
    const char* what;
    double x, y, boxWidth, boxHeight;
    int columns;
    std::optional<TextCell> expected;
};

// On the phone, x = 200 gives 200 * 80 / 390 = 41.03, hence column 42, and y = 100 gives 11.54,
// hence row 12. The left and top edges belong to the box, the right and bottom ones do not. Just
// below 390, the scaled value can round up to 80, which without a limit would become column 81.
TEST(WebPointerCell, PointsOfTheBoxAsCells) {
    const Case cases[] = {
        {"the top left corner", 0, 0, 720, 400, 80, TextCell{1, 1}},
        {"the last pixel of the first cell", 8.99, 15.99, 720, 400, 80, TextCell{1, 1}},
        {"the first pixel of the second column", 9, 0, 720, 400, 80, TextCell{1, 2}},
        {"the first pixel of the second row", 0, 16, 720, 400, 80, TextCell{2, 1}},
        {"the bottom right cell", 719.9, 399.9, 720, 400, 80, TextCell{25, 80}},
        {"twice the size", 18 * 27 + 1, 32 * 19 + 1, 1440, 800, 80, TextCell{20, 28}},
        {"a phone's fraction of the size", 200, 100, 390, 216.666, 80, TextCell{12, 42}},
        {"the 40-column screen: cells twice as wide", 18, 0, 720, 400, 40, TextCell{1, 2}},
        {"the 40-column screen at a phone's size", 389, 216, 390, 216.666, 40, TextCell{25, 40}},
        {"a point that rounds up to the edge stays in the last cell", 389.99999999999994, 0, 390, 400,
         80, TextCell{1, 80}},
        {"left of the box", -0.5, 10, 720, 400, 80, std::nullopt},
        {"above the box", 10, -1, 720, 400, 80, std::nullopt},
        {"the right edge is outside", 720, 10, 720, 400, 80, std::nullopt},
        {"the bottom edge is outside", 10, 400, 720, 400, 80, std::nullopt},
        {"an empty box", 0, 0, 0, 0, 80, std::nullopt},
        {"no number", std::nan(""), 0, 720, 400, 80, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellAtPoint(c.x, c.y, c.boxWidth, c.boxHeight, c.columns), c.expected) << c.what;
}

}  // namespace
}  // namespace mk::web
