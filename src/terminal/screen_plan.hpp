// Which cells of the terminal must be drawn, and how, to bring what it shows
// up to date with the display memory. Kept free of the terminal library so
// it can be tested on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.hpp"
#include "terminal/cell_look.hpp"

namespace mk {

// What the terminal shows now, as far as the program knows.
struct ShownScreen {
    DisplayMemory cells{};
    int width = 0;  // 0: unknown (a fresh or garbled screen); all is drawn
    bool blinkOn = true;
};

// One cell to draw at terminal row and column (from 0; a 40-column cell
// covers two terminal columns).
struct CellDraw {
    int row = 0;
    int column = 0;
    CellLook look;
    bool operator==(const CellDraw&) const = default;
};

// The cells that differ between `memory` and `shown`, blinking cells when
// the blink phase changed, every cell when the width changed or nothing is
// known, in screen order. (That a blank needs no colour change between
// words is the output's affair: a blank keeps the terminal's foreground.)
std::vector<CellDraw> planScreenUpdate(const DisplayMemory& memory, int width, ColourDepth depth,
                                       bool blinkOn, const ShownScreen& shown);
// The same into `draws` (emptied first, its room kept from update to
// update), looking only at the stretches of Console::kStretchCells cells
// whose bit is set in `stretches` (bit s: cells s * 80 up to s * 80 + 79):
// the others must be as `shown` has them. All bits set: the whole screen.
inline constexpr std::uint32_t kAllStretches = (1u << Console::kStretches) - 1;
void planScreenUpdate(const DisplayMemory& memory, int width, ColourDepth depth, bool blinkOn,
                      const ShownScreen& shown, std::uint32_t stretches, std::vector<CellDraw>& draws);

// Of the stretches (as above) in `within`, those with a visible cell that
// has the blink bit.
std::uint32_t blinkingStretches(const DisplayMemory& memory, int width, std::uint32_t within = kAllStretches);

}  // namespace mk
