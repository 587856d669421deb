/*
 * Checks the bounds, which also keeps a column count of zero out of the division, then divides
 * pixel by cell size.
 */
#include "host/screen_cell.hpp"

#include "console/console.hpp"

namespace mk {

std::optional<TextCell> cellAtPicturePixel(int x, int y, int columns) {
    if (columns <= 0 || x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) return std::nullopt;
    const int cellWidth = kPictureWidth / columns;
    const int cellHeight = kPictureHeight / kRows;
    return TextCell{y / cellHeight + 1, x / cellWidth + 1};
}

}  // namespace mk
