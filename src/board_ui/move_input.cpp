// A person's move: the blinking frame steered over the board with the arrow
// keys and confirmed with Enter on an empty cell.
#include <string>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "game/dialogs.hpp"

namespace mk {

namespace {

void click(Game& game) { game.console.tone(100, 0.5); }

// Moves the frame by one step when `allowed`, otherwise refuses the key.
void step(Game& game, bool allowed, std::int16_t& coordinate, int delta) {
    if (!allowed) {
        errorBeep(game);
        return;
    }
    coordinate = static_cast<std::int16_t>(coordinate + delta);
    click(game);
}

void blinkOnce(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    const int symbolCol = symbolColumn(s, s.currentPlayer);
    con.setColours(7, 4);
    drawCellFrame(game, s.moveRow, s.moveColumn);
    con.setColours(15, 0);
    con.writeAt(kSymbolRow, symbolCol, " ");
    con.pause(0.05);
    con.writeAt(kSymbolRow, symbolCol, s.playerSymbol[s.currentPlayer]);
    con.pause(0.05);
    con.setColours(7, 4);
    eraseCellFrame(game, s.moveRow, s.moveColumn);
    con.pause(0.05);
}

// Acts on one key; true when the move is accepted.
bool handleKey(Game& game, const Key& key) {
    GameState& s = game.state;
    if (key.empty()) return false;
    if (key == keys::enter) {
        if (s.board[s.moveRow][s.moveColumn] != 0) {
            errorBeep(game);
            return false;
        }
        game.console.tone(500, 3);
        game.console.tone(750, 3);
        return true;
    }
    if (key == keys::up)
        step(game, s.moveRow > 1, s.moveRow, -1);
    else if (key == keys::down)
        step(game, s.moveRow < 3, s.moveRow, +1);
    else if (key == keys::left)
        step(game, s.moveColumn > 1, s.moveColumn, -1);
    else if (key == keys::right)
        step(game, s.moveColumn < 3, s.moveColumn, +1);
    else if (key == keys::escape)
        confirmAbort(game);
    else
        errorBeep(game);
    return false;
}

}  // namespace

void readHumanMove(Game& game) {
    Console& con = game.console;
    GameState& s = game.state;
    const bool mono = s.monochrome();
    const std::string& name = s.playerName[s.currentPlayer];
    const std::string& symbol = s.playerSymbol[s.currentPlayer];

    s.moveRow = 1;
    s.moveColumn = 1;

    drainKeysWithAbort(game);

    const int length = static_cast<int>(name.size());
    const int base = (mono ? 70 : 30) - (length > 6 ? 0 : 1);
    con.setColours(15, 0);
    con.hideCursor();
    con.writeAt(20, (base - length) / 2, "    " + name + " (" + symbol + ")    ");
    con.writeAt(21, mono ? 35 : 15, "Geef Uw zet");

    for (;;) {
        if (handleKey(game, con.readKey())) break;
        blinkOnce(game);
    }

    con.setColours(15, 0);
    con.writeAt(20, messageColumn(s), std::string(20, ' '));
    con.writeAt(21, messageColumn(s), std::string(20, ' '));
    con.setColours(7, 0);
    con.writeAt(kSymbolRow, symbolColumn(s, s.currentPlayer), symbol);
}

}  // namespace mk
