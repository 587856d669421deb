// A press on the page's screen as the text cell under it: the point in CSS
// pixels from the top left of the canvas's box, and the box's size, as the
// 1-based row and column of the screen shown (on the 40-column screen the
// 40-column cell). The box is the whole 720 x 400 picture at whatever scale
// it is shown, so the point is a pixel of that picture, taken to its cell
// as the window takes one.
#pragma once

#include <optional>

#include "host/screen_cell.hpp"

namespace mk::web {

// The cell at (x, y) of a box `boxWidth` x `boxHeight` showing 25 rows of
// `columns` cells; nothing outside the box (its right and bottom edges are
// outside) or for an empty box.
std::optional<TextCell> cellAtPoint(double x, double y, double boxWidth, double boxHeight, int columns);

}  // namespace mk::web
