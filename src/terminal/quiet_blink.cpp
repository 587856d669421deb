#include "terminal/quiet_blink.hpp"

#include <algorithm>

#include "terminal/cell_look.hpp"

namespace mk {
namespace {

bool isBlankCode(std::uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

}  // namespace

CellLook hiddenLook(std::uint8_t code, std::uint8_t attr, ColourDepth depth, bool doubleWidth) {
    // Shown in full, then in the background colour; the same glyphs.
    CellLook look = lookOfCell(Cell{code, static_cast<std::uint8_t>(attr & 0x7F)}, depth, doubleWidth, true);
    const CellLook background = lookOfCell(Cell{' ', static_cast<std::uint8_t>(attr & 0x7F)}, depth, doubleWidth, true);
    look.foreground = background.background;
    look.background = background.background;
    look.bold = false;
    look.reverse = background.reverse;
    look.concealed = depth == ColourDepth::monochrome;
    return look;
}

void QuietBlink::reset() {
    started_ = false;
    hidden_.fill(0);
    erased_.fill(0);
    blinks_.fill(0);
    shownUnder_.fill(0);
}

[[gnu::hot]] void QuietBlink::adjust(std::vector<CellDraw>& draws, const DisplayMemory& memory, int width, ColourDepth depth,
                        const ShownScreen& shown, unsigned generation, bool canConceal, bool waits) {
    // Without colours only invis draws a character unseen.
    if (depth == ColourDepth::monochrome && !canConceal) return;
    const bool doubleWidth = width == 40;
    const bool newDeclaration = started_ && generation != generation_;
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
            hidden_[k] = 0;
            continue;
        }
        // The character the terminal shows there now, seen or hidden.
        std::uint8_t showing = hidden_[k];
        if (!showing && !isBlankCode(before.ch) &&
            !showsOnlyBackground(lookOfCell(before, depth, doubleWidth, shown.blinkOn)))
            showing = before.ch;
        if (isBlankCode(now.ch)) {
            const bool blinksHere = blinks_[k] == showing || (waits && shownUnder_[k] == generation);
            if (showing && blinksHere) {
                d.look = hiddenLook(showing, now.attr, depth, doubleWidth);
                hidden_[k] = showing;
            } else {
                hidden_[k] = 0;
                if (showing) {
                    erased_[k] = showing;
                    erasedUnder_[k] = generation;
                }
            }
        } else {
            if (erased_[k] == now.ch && erasedUnder_[k] == generation && previous == generation)
                blinks_[k] = now.ch;
            hidden_[k] = 0;
            erased_[k] = 0;
            shownUnder_[k] = waits ? generation : 0;
        }
    }
    if (!newDeclaration) return;
    // What an earlier declaration left hidden goes as the blank it stands
    // for, merged in screen order into the plan (which is in screen order).
    const auto plannedEnd = static_cast<std::ptrdiff_t>(draws.size());
    for (int k = 0; k < kRows * width; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!hidden_[i] || planned[i]) continue;
        hidden_[i] = 0;
        const CellLook look = lookOfCell(memory[i], depth, doubleWidth, shown.blinkOn);
        draws.push_back({k / width, (k % width) * look.width, look});
    }
    if (draws.size() == static_cast<std::size_t>(plannedEnd)) return;
    std::inplace_merge(draws.begin(), draws.begin() + plannedEnd, draws.end(),
                       [](const CellDraw& a, const CellDraw& b) {
                           return a.row != b.row ? a.row < b.row : a.column < b.column;
                       });
}

[[gnu::hot]] std::optional<RestingPlace> restingPlace(const PressZones& zones, int width, int cursorRow, int cursorColumn) {
    const PressZone* no = nullptr;
    for (const PressZone& z : zones.zones) {
        // The frame's own cell: the board's cell marked as the selection.
        if (z.width == 5 && z.height == 3 && z.selected)
            return RestingPlace{z.row + 1, z.column + 2};
        if (z.width == 1 && z.keys.size() == 1 && z.keys[0] == "N") no = &z;
    }
    if (no) return RestingPlace{no->row, std::min(no->column + 2, width)};
    if (zones.zones.size() == 1 && zones.zones[0].width == width && zones.zones[0].height == kRows)
        return RestingPlace{cursorRow, std::min(cursorColumn, width)};
    return std::nullopt;
}

}  // namespace mk
