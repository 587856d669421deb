#include "terminal/screen_plan.hpp"

namespace mk {
namespace {

bool sameGround(const CellLook& a, const CellLook& b, ColourDepth depth) {
    return depth == ColourDepth::monochrome ? a.reverse == b.reverse : a.background == b.background;
}

// A blank takes over the colours of `text`; only the foreground side
// changes, so the blank still shows its own background.
bool canBorrow(const CellLook& blank, const CellLook& text, ColourDepth depth) {
    if (showsOnlyBackground(text)) return false;
    if (depth == ColourDepth::monochrome)
        // Bold with reverse brightens the background on some terminals.
        return sameGround(text, blank, depth) && !text.reverse;
    return sameGround(text, blank, depth);
}

void borrow(CellLook& blank, const CellLook& text) {
    blank.foreground = text.foreground;
    blank.bold = text.bold;
}

}  // namespace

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
    std::vector<CellLook> row(static_cast<std::size_t>(width));
    std::vector<bool> changed(static_cast<std::size_t>(width));
    for (int r = 0; r < kRows; ++r) {
        bool any = false;
        for (int c = 0; c < width; ++c) {
            const int i = r * width + c;
            const Cell cell = memory[i];
            const bool blinks = (cell.attr & 0x80) != 0;
            changed[c] = all || cell != shown.cells[i] || (blinks && phaseChanged);
            any = any || changed[c];
        }
        if (!any) continue;
        for (int c = 0; c < width; ++c)
            row[c] = lookOfCell(memory[r * width + c], depth, doubleWidth, blinkOn);
        for (int c = 0; c < width; ++c) {
            if (!changed[c]) continue;
            CellLook look = row[c];
            if (showsOnlyBackground(look)) {
                // A gap between words: the text before it, when text on the
                // same background follows too. Blanks at the ends of a run
                // keep their own colours, so a row's margins always look
                // the same to the terminal.
                int before = c - 1;
                while (before >= 0 && showsOnlyBackground(row[before]) &&
                       sameGround(row[before], look, depth))
                    --before;
                int after = c + 1;
                while (after < width && showsOnlyBackground(row[after]) &&
                       sameGround(row[after], look, depth))
                    ++after;
                if (before >= 0 && after < width && canBorrow(look, row[before], depth) &&
                    canBorrow(look, row[after], depth))
                    borrow(look, row[before]);
            }
            draws.push_back({r, c * look.width, look});
        }
    }
    return draws;
}

}  // namespace mk
