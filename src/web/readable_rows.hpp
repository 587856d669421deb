// The screen as text a screen reader can read: the 25 rows of the screen
// shown, each as UTF-8, without the frames, shades and blocks of code page
// 437 (0xB0 to 0xDF: box drawing, the shaded background and the title's
// banner letters), which a reader would only spell out. Each such cell
// reads as a blank, so the words on either side stay apart; the blanks at
// the end of a row are left off.
#pragma once

#include <array>
#include <string>

#include "console/console.hpp"

namespace mk::web {

using ReadableRows = std::array<std::string, kRows>;

// The rows of `memory` on a screen of `width` (80 or 40) columns.
ReadableRows readableRows(const DisplayMemory& memory, int width);

}  // namespace mk::web
