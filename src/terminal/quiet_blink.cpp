/*
 * Recognises characters that blink because they are written, blanked and written again, and turns
 * the planned draw of such a blank into the same glyph in the background colour. The adjust step
 * compares the new memory with the screen shown before and keeps, per cell, what is hidden, what
 * was last erased and what has proved to blink. A change of generation ends what was hidden under
 * the earlier one. That per-cell state can be copied out, compared and put back in stretches
 * picked by a bit mask. Separately, restingPlace picks one cell from the press zones.
 */
#include "terminal/quiet_blink.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "terminal/cell_look.hpp"

namespace mk {
namespace {

// No blank code is taken as a showing character, so 0 in a cell's hidden field can mean that
// nothing is hidden.
bool isBlankCode(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

}  // namespace

CellLook hiddenLook(std::uint8_t code, std::uint8_t attr, ColourDepth depth, bool doubleWidth) {
    // Shown in full, then in the background colour; the same glyphs.
    CellLook look = lookOfCell(Cell{code, static_cast<std::uint8_t>(attr & 0x7F)}, depth, doubleWidth, true);
    const CellLook background = lookOfCell(Cell{' ', static_cast<std::uint8_t>(attr & 0x7F)}, depth, doubleWidth, true);
    // Both colours come from a blank with the same attribute, so the glyph stays in the cell
    // without standing out. Monochrome also sets the concealed flag.
    look.foreground = background.background;
    look.background = background.background;
    look.bold = false;
    look.reverse = background.reverse;
    look.concealed = depth == ColourDepth::monochrome;
    return look;
}

void QuietBlink::reset() {
    started_ = false;
    cells_.fill(CellState{});
}

// The draws must come in screen order, and shown must still describe the screen before them, since
// each cell is judged by its change from shown to memory.
[[gnu::hot]] void QuietBlink::adjust(std::vector<CellDraw>& draws, const DisplayMemory& memory, int width, ColourDepth depth,
                        const ShownScreen& shown, unsigned generation, bool canConceal, bool waits) {
    if (!engaged(depth, canConceal)) return;
    const bool doubleWidth = width == 40;
    const bool newDeclaration = started_ && generation != generation_;
    // Without draws only a new generation leaves work: the sweep at the end for cells still
    // hidden.
    if (!newDeclaration && draws.empty()) return;
    const auto cellOf = [&](const CellDraw& d) { return d.row * width + d.column / (doubleWidth ? 2 : 1); };
    std::vector<bool> planned;
    if (newDeclaration) {
        planned.assign(kCells, false);
        for (const CellDraw& d : draws) planned[static_cast<std::size_t>(cellOf(d))] = true;
    }
    const bool fresh = !started_ || shown.width != width;
    if (fresh) reset();
    started_ = true;
    // Kept before it is overwritten, because the loop accepts a blink only if no new generation
    // began with this call.
    const unsigned previous = generation_;
    generation_ = generation;
    // Over a cleared screen nothing is hidden yet: every cell is drawn as
    // it is.
    if (fresh) return;

    for (CellDraw& d : draws) {
        const auto k = static_cast<std::size_t>(cellOf(d));
        const Cell now = memory[k];
        const Cell before = shown.cells[k];
        // Cells with the blink bit blink by their look alone.
        if ((now.attr | before.attr) & 0x80) {
            cells_[k].hidden = 0;
            continue;
        }
        // The character the terminal shows there now, seen or hidden.
        std::uint8_t showing = cells_[k].hidden;
        // With nothing hidden, the earlier character counts only if it could be seen; one drawn as
        // mere background leaves nothing to hide.
        if (!showing && !isBlankCode(before.ch) &&
            !showsOnlyBackground(lookOfCell(before, depth, doubleWidth, shown.blinkOn)))
            showing = before.ch;
        if (isBlankCode(now.ch)) {
            // A blank is hidden if this character has already blinked here or, with waits set, if
            // it was drawn under this same generation. Otherwise it is erased for real and
            // remembered.
            const bool blinksHere = cells_[k].blinks == showing || (waits && cells_[k].shownUnder == generation);
            if (showing && blinksHere) {
                d.look = hiddenLook(showing, now.attr, depth, doubleWidth);
                cells_[k].hidden = showing;
            } else {
                cells_[k].hidden = 0;
                if (showing) {
                    cells_[k].erased = showing;
                    cells_[k].erasedUnder = generation;
                }
            }
        } else {
            // An A that is blanked and then returns under one generation is marked as blinking, so
            // its next blank is drawn as a hidden A.
            if (cells_[k].erased == now.ch && cells_[k].erasedUnder == generation && previous == generation)
                cells_[k].blinks = now.ch;
            cells_[k].hidden = 0;
            cells_[k].erased = 0;
            cells_[k].shownUnder = waits ? generation : 0;
        }
    }
    if (!newDeclaration) return;
    // What an earlier declaration left hidden goes as the blank it stands
    // for, merged in screen order into the plan (which is in screen order).
    const auto plannedEnd = static_cast<std::ptrdiff_t>(draws.size());
    for (int k = 0; k < kRows * width; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Planned cells were settled in the loop above; a second draw for them would be redundant.
        if (!cells_[i].hidden || planned[i]) continue;
        cells_[i].hidden = 0;
        const CellLook look = lookOfCell(memory[i], depth, doubleWidth, shown.blinkOn);
        draws.push_back({k / width, (k % width) * look.width, look});
    }
    if (draws.size() == static_cast<std::size_t>(plannedEnd)) return;
    // The merge needs both halves sorted: the plan already is, and the sweep appended its cells
    // row by row.
    std::inplace_merge(draws.begin(), draws.begin() + plannedEnd, draws.end(),
                       [](const CellDraw& a, const CellDraw& b) {
                           return a.row != b.row ? a.row < b.row : a.column < b.column;
                       });
}

namespace {

constexpr auto kStretchCells = static_cast<std::size_t>(Console::kStretchCells);

// The first cell of each stretch of `stretches`, in order.
template <typename Visit>
void eachStretch(std::uint32_t stretches, Visit visit) {
    // Clears the lowest set bit each round, so mask 0b101 visits stretches 0 and 2, starting at
    // cells 0 and 2 * kStretchCells.
    for (std::uint32_t left = stretches; left != 0; left &= left - 1)
        visit(static_cast<std::size_t>(std::countr_zero(left)) * kStretchCells);
}

}  // namespace

// Appends only the cells' bytes, without the mask, so same and restore must be given the same mask
// to read them back. The generation and started flag are not included.
void QuietBlink::save(std::uint32_t stretches, std::vector<std::uint8_t>& into) const {
    eachStretch(stretches, [&](std::size_t first) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&cells_[first]);
        into.insert(into.end(), bytes, bytes + kStretchCells * sizeof(CellState));
    });
}

bool QuietBlink::same(std::uint32_t stretches, const std::uint8_t* from) const {
    bool same = true;
    eachStretch(stretches, [&](std::size_t first) {
        // After a mismatch the comparison is skipped, though the walk goes on to the last stretch.
        same = same && std::memcmp(&cells_[first], from, kStretchCells * sizeof(CellState)) == 0;
        from += kStretchCells * sizeof(CellState);
    });
    return same;
}

void QuietBlink::restore(std::uint32_t stretches, const std::uint8_t* from) {
    eachStretch(stretches, [&](std::size_t first) {
        std::memcpy(&cells_[first], from, kStretchCells * sizeof(CellState));
        from += kStretchCells * sizeof(CellState);
    });
}

// A selected 5 by 3 zone wins wherever it stands in the list, giving its middle cell; next comes
// the last one-column zone whose only key is N, then the given cursor if a single zone fills the
// screen.
[[gnu::hot]] std::optional<RestingPlace> restingPlace(const PressZones& zones, int width, int cursorRow, int cursorColumn) {
    const PressZone* no = nullptr;
    for (const PressZone& z : zones.zones) {
        // The frame's own cell: the board's cell marked as the selection.
        if (z.width == 5 && z.height == 3 && z.selected)
            return RestingPlace{z.row + 1, z.column + 2};
        if (z.width == 1 && z.keys.size() == 1 && z.keys[0] == "N") no = &z;
    }
    // Two columns right of the zone, but no further than width: with width 80, column 79 gives 80.
    if (no) return RestingPlace{no->row, std::min(no->column + 2, width)};
    if (zones.zones.size() == 1 && zones.zones[0].width == width && zones.zones[0].height == kRows)
        return RestingPlace{cursorRow, std::min(cursorColumn, width)};
    return std::nullopt;
}

}  // namespace mk
