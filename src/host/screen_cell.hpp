// A place on the screen shown as its text cell: what every front end hands
// the host core for a press. The window and the page show the screen as the
// VGA's 720 x 400 picture at some scale; a pixel of that picture is a cell
// of 9 x 16 pixels on the 80-column screen, 18 x 16 on the 40-column one.
// Pure.
#pragma once

#include <optional>

namespace mk {

// A cell of the screen shown, from 1, on its own width (1..40 on the
// 40-column screen).
struct TextCell {
    int row = 0;
    int column = 0;
    bool operator==(const TextCell&) const = default;
};

inline constexpr int kPictureWidth = 720;
inline constexpr int kPictureHeight = 400;

// The cell under the picture's pixel (x, y) on the screen of `columns`
// columns; none off the picture.
std::optional<TextCell> cellAtPicturePixel(int x, int y, int columns);

}  // namespace mk
