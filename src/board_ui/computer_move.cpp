#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"

namespace mk {

// After a short pause the frame flashes six times on the chosen cell, the
// symbol above the computer's name blinking with it; on the second flash
// two rising tones sound and the mark appears in the cell.
void showComputerMove(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    const int row = s.moveRow;
    const int column = s.moveColumn;
    const std::string& symbol = s.playerSymbol[s.currentPlayer];
    const int nameSymbolColumn = symbolColumn(s, s.currentPlayer);

    con.pause(0.3);
    for (int flash = 1; flash <= 6; ++flash) {
        checkForEscape(game);
        con.setColours(7, 4);
        drawCellFrame(game, row, column);
        con.setColours(15, 0);
        con.writeAt(kSymbolRow, nameSymbolColumn, " ");
        con.pause(0.05);
        con.writeAt(kSymbolRow, nameSymbolColumn, symbol);
        con.pause(0.05);
        con.setColours(7, 4);
        eraseCellFrame(game, row, column);
        con.pause(0.05);
        if (flash == 2) {
            con.tone(500, 3);
            con.tone(1000, 3);
            con.setColours(15, 4);
            con.writeAt(cellScreenRow(row), cellScreenColumn(s, column), symbol);
        }
    }
    con.setColours(7, 0);
    con.writeAt(kSymbolRow, nameSymbolColumn, symbol);
}

}  // namespace mk
