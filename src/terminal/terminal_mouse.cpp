#include "terminal/terminal_mouse.hpp"

namespace mk {

bool takeMouseReport(const MouseReport& report, const ScreenPlacement& placement, HostConsole& console) {
    if (!report.leftPress() && !report.leftRelease()) return false;
    std::optional<TextCell> cell;
    // A screen of another width than the one drawn is not yet what the
    // person sees.
    if (placement.width == console.width()) cell = textCellAt(placement, report.row, report.column);
    if (!cell) {
        console.cancelPointers();
        return false;
    }
    if (report.leftPress()) {
        console.pointerDown(cell);
        return false;
    }
    return console.pointerUp(cell).pushed;
}

}  // namespace mk
