#include "web/pointer_cell.hpp"

#include <algorithm>
#include <cmath>

#include "console/console.hpp"

namespace mk::web {

std::optional<TextCell> cellAtPoint(double x, double y, double boxWidth, double boxHeight, int columns) {
    if (!(boxWidth > 0 && boxHeight > 0) || columns <= 0) return std::nullopt;
    if (!(x >= 0 && x < boxWidth && y >= 0 && y < boxHeight)) return std::nullopt;
    // The fractions are below 1, but a product may round up to the count.
    const int column = std::min(columns - 1, static_cast<int>(std::floor(x / boxWidth * columns)));
    const int row = std::min(kRows - 1, static_cast<int>(std::floor(y / boxHeight * kRows)));
    return TextCell{row + 1, column + 1};
}

}  // namespace mk::web
