/*
 * Turns a terminal cell into a text cell, or nothing when any check fails.
 */
#include "terminal/screen_placement.hpp"

namespace mk {

std::optional<TextCell> textCellAt(const ScreenPlacement& placement, int terminalRow,
                                   int terminalColumn) {
    if (!screenFits(placement.rows, placement.columns)) return std::nullopt;
    if (placement.width != 80 && placement.width != 40) return std::nullopt;
    if (terminalRow < 1 || terminalRow > kRows || terminalColumn < 1 || terminalColumn > kScreenColumns)
        return std::nullopt;
    // Two terminal columns share a cell: 1 and 2 give 1, 79 and 80 give 40.
    const int column = placement.width == 40 ? (terminalColumn + 1) / 2 : terminalColumn;
    return TextCell{terminalRow, column};
}

}  // namespace mk
