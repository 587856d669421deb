#include <optional>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "board_ui/spoken.hpp"
#include "console/press_zones.hpp"

namespace mk {

namespace {

// Between two computers no one is asked for a move, so a screen reader
// hears each move as its mark appears (and a round's start with its first
// move); the move that ends a round is heard with the round's result.
PressZones watchedMove(const GameState& s) {
    PressZones zones;
    if (!(s.isComputer(1) && s.isComputer(2))) return zones;
    GameState after = s;
    after.board[s.moveRow][s.moveColumn] = s.currentPlayer;
    if (completedLine(after, s.currentPlayer) >= 0 || s.turnNumber == 9) return zones;
    if (s.turnNumber == 1) zones.spoken = roundAnnouncement(s) + " ";
    zones.spoken += moveSentence(s, s.currentPlayer, s.moveRow, s.moveColumn);
    return zones;
}

}  // namespace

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
    std::optional<PressZoneScope> heard;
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
            if (PressZones news = watchedMove(s); !news.empty()) heard.emplace(con, std::move(news));
        }
    }
    con.setColours(7, 0);
    con.writeAt(kSymbolRow, nameSymbolColumn, symbol);
}

}  // namespace mk
