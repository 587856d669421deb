// A person's move: the blinking frame steered over the board with the arrow
// keys and confirmed with Enter on an empty cell.
#include <string>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "board_ui/spoken.hpp"
#include "console/cp437.hpp"
#include "console/press_zones.hpp"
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

[[gnu::hot, gnu::noinline]] void blinkOnce(Game& game) {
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

// The number of a board cell as a press picks it: 1 to 9, row by row.
int cellPlace(int r, int c) { return (r - 1) * 3 + c; }

// Acts on one key; true when the move is accepted.
bool handleKey(Game& game, const Key& key) {
    GameState& s = game.state;
    if (key.empty()) return false;
    if (const int place = keys::pickedPlace(key); place >= 1 && place <= 9) {
        // A press on a cell: the frame goes there in one step, then Enter.
        const int r = 1 + (place - 1) / 3, c = 1 + (place - 1) % 3;
        if (r != s.moveRow || c != s.moveColumn) {
            s.moveRow = static_cast<std::int16_t>(r);
            s.moveColumn = static_cast<std::int16_t>(c);
            click(game);
        }
        return handleKey(game, keys::enter);
    }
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

// The frame's cell and what is in it, as a screen reader says it.
std::string cellDescription(const GameState& s, int r, int c) {
    return cellName(r, c) + ", " + cellContents(s, r, c);
}

// A press on a cell picks it: the frame goes there in one step, then
// Enter; the arrows and Enter are soft keys of their own.
// `intro` comes before the frame's cell in what a screen reader hears; the
// whole picture is there for the asking.
PressZones boardZones(const GameState& s, const std::string& intro, BoardPicture picture) {
    PressZones zones;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            PressZone zone;
            zone.row = cellFrameTop(r);
            zone.column = cellFrameLeft(s, c);
            zone.width = 5;
            zone.height = 3;
            zone.keys.push_back(keys::pick(static_cast<std::uint8_t>(cellPlace(r, c))));
            zone.selected = r == s.moveRow && c == s.moveColumn;
            zone.label = cellName(r, c);
            zone.softKey = false;
            zones.zones.push_back(std::move(zone));
        }
    }
    zones.zones.push_back(softKey({keys::up}, "Omhoog"));
    zones.zones.push_back(softKey({keys::left}, "Links"));
    zones.zones.push_back(softKey({keys::right}, "Rechts"));
    zones.zones.push_back(softKey({keys::down}, "Omlaag"));
    zones.zones.push_back(softKey({keys::enter}, "Zetten"));
    zones.spoken = intro + cellDescription(s, s.moveRow, s.moveColumn);
    picture.frameRow = s.moveRow;
    picture.frameColumn = s.moveColumn;
    zones.overview = boardOverview(s, picture);
    return zones;
}

}  // namespace

void readHumanMove(Game& game) {
    Console& con = game.console;
    GameState& s = game.state;
    const bool mono = s.monochrome();
    const std::string& name = s.playerName[s.currentPlayer];
    const std::string& symbol = s.playerSymbol[s.currentPlayer];

    // For a screen reader: a new round when this is its first wait (the
    // computer's opening move waits for nothing), the move just made, and
    // whose turn it is.
    const int other = 3 - s.currentPlayer;
    const bool roundsFirstWait = s.turnNumber == 1 || (s.turnNumber == 2 && s.isComputer(other));
    std::string news = roundsFirstWait ? roundAnnouncement(s) + " " : std::string();
    BoardPicture picture;
    if (s.turnNumber > 1) {
        news += moveSentence(s, other, s.moveRow, s.moveColumn) + " ";
        picture.lastPlayer = other;
        picture.lastRow = s.moveRow;
        picture.lastColumn = s.moveColumn;
    }
    picture.head = cp437ToUtf8(name) + " (" + symbol + "): Geef Uw zet.";
    const std::string turn = picture.head + " ";

    s.moveRow = 1;
    s.moveColumn = 1;

    drainKeysWithAbort(game);

    const int length = static_cast<int>(name.size());
    const int base = (mono ? 70 : 30) - (length > 6 ? 0 : 1);
    con.setColours(15, 0);
    con.hideCursor();
    con.writeAt(20, (base - length) / 2, "    " + name + " (" + symbol + ")    ");
    con.writeAt(21, mono ? 35 : 15, "Geef Uw zet");

    PressZoneScope zones(con, boardZones(s, news + turn, picture));
    for (;;) {
        const int row = s.moveRow, column = s.moveColumn;
        const Key key = con.readKey();
        if (handleKey(game, key)) break;
        if (key == keys::escape) {
            // Back from "Spel afbreken?": whose turn it is and the frame's
            // cell; the news was told before the question.
            zones.update(boardZones(s, turn, picture));
        } else if (s.moveRow != row || s.moveColumn != column) {
            // The zones change only when the frame moves; then its cell is
            // news enough.
            zones.update(boardZones(s, "", picture));
        }
        blinkOnce(game);
    }

    con.setColours(15, 0);
    con.writeAt(20, messageColumn(s), std::string(20, ' '));
    con.writeAt(21, messageColumn(s), std::string(20, ' '));
    con.setColours(7, 0);
    con.writeAt(kSymbolRow, symbolColumn(s, s.currentPlayer), symbol);
}

}  // namespace mk
