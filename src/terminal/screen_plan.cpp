#include "terminal/screen_plan.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mk {

namespace {

// Four cells at a time: the display memory read as 64-bit words.
constexpr int kCellsAWord = 4;
static_assert(sizeof(Cell) == 2 && kCells % kCellsAWord == 0);
static_assert(40 % kCellsAWord == 0 && 80 % kCellsAWord == 0, "a word of cells on one row");

std::uint64_t wordAt(const DisplayMemory& memory, int cell) {
    std::uint64_t word;
    std::memcpy(&word, &memory[static_cast<std::size_t>(cell)], sizeof word);
    return word;
}

// The blink bits of four cells' attributes, whatever the byte order.
std::uint64_t blinkBits() {
    const Cell blinking[kCellsAWord] = {{0, 0x80}, {0, 0x80}, {0, 0x80}, {0, 0x80}};
    std::uint64_t mask;
    std::memcpy(&mask, blinking, sizeof mask);
    return mask;
}

}  // namespace

std::uint32_t blinkingStretches(const DisplayMemory& memory, int width, std::uint32_t within) {
    const std::uint64_t mask = blinkBits();
    const int visible = kRows * width;
    std::uint32_t found = 0;
    for (int s = 0; s < Console::kStretches; ++s) {
        if (!(within & (1u << s))) continue;
        // At width 40 only the first 1000 cells show: stretch 12 stops at 1000 instead of 1040,
        // and later stretches run no step.
        const int end = std::min((s + 1) * Console::kStretchCells, visible);
        for (int i = s * Console::kStretchCells; i < end; i += kCellsAWord)
            if (wordAt(memory, i) & mask) {
                found |= 1u << s;
                break;
            }
    }
    return found;
}

void planScreenUpdate(const DisplayMemory& memory, int width, ColourDepth depth, bool blinkOn,
                      const ShownScreen& shown, std::uint32_t stretches, std::vector<CellDraw>& draws) {
    draws.clear();
    const bool all = shown.width != width;
    if (all) stretches = kAllStretches;
    const bool phaseChanged = shown.blinkOn != blinkOn;
    const bool doubleWidth = width == 40;
    const int visible = kRows * width;
    // Four cells alike and none of them blinking into a new phase need no
    // look at each.
    const std::uint64_t mask = phaseChanged ? blinkBits() : 0;
    // A cell like the one before it (a run of blanks, shades or a line)
    // looks as that one did.
    Cell lastCell{};
    CellLook lastLook{};
    bool haveLast = false;
    for (int s = 0; s < Console::kStretches; ++s) {
        if (!(stretches & (1u << s))) continue;
        const int end = std::min((s + 1) * Console::kStretchCells, visible);
        for (int i = s * Console::kStretchCells; i < end; i += kCellsAWord) {
            if (!all) {
                const std::uint64_t now = wordAt(memory, i);
                if (now == wordAt(shown.cells, i) && !(now & mask)) continue;
            }
            // A word's cells are on one row (the widths are multiples of
            // a word): one division a word, not one a cell.
            const int row = i / width, firstColumn = i % width;
            for (int k = i; k < i + kCellsAWord; ++k) {
                const Cell cell = memory[static_cast<std::size_t>(k)];
                const bool blinks = (cell.attr & 0x80) != 0;
                if (!all && cell == shown.cells[static_cast<std::size_t>(k)] && !(blinks && phaseChanged))
                    continue;
                if (!haveLast || !(cell == lastCell)) {
                    lastLook = lookOfCell(cell, depth, doubleWidth, blinkOn);
                    lastCell = cell;
                    haveLast = true;
                }
                draws.push_back({row, (firstColumn + k - i) * lastLook.width, lastLook});
            }
        }
    }
}

std::vector<CellDraw> planScreenUpdate(const DisplayMemory& memory, int width, ColourDepth depth,
                                       bool blinkOn, const ShownScreen& shown) {
    std::vector<CellDraw> draws;
    planScreenUpdate(memory, width, depth, blinkOn, shown, kAllStretches, draws);
    return draws;
}

}  // namespace mk
