#include "web/pointer_cell.hpp"

#include <algorithm>
#include <cmath>

namespace mk::web {
namespace {

// The picture's pixel at `position` along a side of `box` CSS pixels that
// shows `pixels` of them; a product that rounds up to the edge stays on the
// last pixel.
int picturePixel(double position, double box, int pixels) {
    return std::min(pixels - 1, static_cast<int>(std::floor(position * pixels / box)));
}

}  // namespace

std::optional<TextCell> cellAtPoint(double x, double y, double boxWidth, double boxHeight, int columns) {
    if (!(boxWidth > 0 && boxHeight > 0) || columns <= 0) return std::nullopt;
    if (!(x >= 0 && x < boxWidth && y >= 0 && y < boxHeight)) return std::nullopt;
    return cellAtPicturePixel(picturePixel(x, boxWidth, kPictureWidth), picturePixel(y, boxHeight, kPictureHeight),
                              columns);
}

}  // namespace mk::web
