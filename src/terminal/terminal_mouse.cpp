#include "terminal/terminal_mouse.hpp"

namespace mk {

bool takeMouseReport(const MouseReport& report, const ScreenPlacement& placement,
                     const Console& console, ClickTracker& clicks, TypeAhead& buffer) {
    if (!report.leftPress() && !report.leftRelease()) return false;
    std::optional<TextCell> cell;
    // A screen of another width than the one drawn is not yet what the
    // person sees.
    if (placement.width == console.width()) cell = textCellAt(placement, report.row, report.column);
    if (!cell) {
        clicks.cancel();
        return false;
    }
    if (report.leftPress()) {
        clicks.press(console, cell->row, cell->column);
        return false;
    }
    const PressZone* zone = clicks.release(console, cell->row, cell->column);
    return zone && pushPress(buffer, *zone);
}

}  // namespace mk
