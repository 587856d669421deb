#include "terminal/screen_plan.hpp"

namespace mk {

bool hasBlinkingCells(const DisplayMemory& memory, int width) {
    for (int i = 0; i < kRows * width; ++i)
        if (memory[i].attr & 0x80) return true;
    return false;
}

std::vector<CellDraw> planScreenUpdate(const DisplayMemory& memory, int width, ColourDepth depth,
                                       bool blinkOn, const ShownScreen& shown) {
    std::vector<CellDraw> draws;
    const bool all = shown.width != width;
    const bool phaseChanged = shown.blinkOn != blinkOn;
    const bool doubleWidth = width == 40;
    for (int i = 0; i < kRows * width; ++i) {
        const Cell cell = memory[i];
        const bool blinks = (cell.attr & 0x80) != 0;
        if (!all && cell == shown.cells[i] && !(blinks && phaseChanged)) continue;
        const CellLook look = lookOfCell(cell, depth, doubleWidth, blinkOn);
        draws.push_back({i / width, (i % width) * look.width, look});
    }
    return draws;
}

}  // namespace mk
