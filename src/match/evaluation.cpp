// After every move: a line of three wins the round, a full board without one
// is a draw; either is announced and scored, then a key is awaited.
#include <array>
#include <functional>
#include <string>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "board_ui/spoken.hpp"
#include "console/cp437.hpp"
#include "game/dialogs.hpp"
#include "game/text.hpp"
#include "match/match.hpp"

namespace mk {

namespace {

using CellFlags = std::array<std::array<bool, 4>, 4>;

const char* const kKeyPrompt = "Druk op een toets";

// 20 spaces over a message row (20, 21) or the key prompt row (25).
void clearMessageRow(Game& game, int row) {
    game.console.writeAt(row, messageColumn(game.state), std::string(20, ' '));
}

// The cells of a line, flagged.
CellFlags lineCells(int line) {
    CellFlags cells{};
    for (auto [r, c] : kBoardLines[line]) cells[r][c] = true;
    return cells;
}

void forEachFlagged(const CellFlags& cells, auto action) {
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (cells[r][c]) action(r, c);
}

bool bothComputer(const GameState& s) { return s.isComputer(1) && s.isComputer(2); }

// The end of a decided round: between two computers a short pause, otherwise
// the blinking key prompt and a key; then the message rows are emptied (row
// 20 only holds something after a win). A screen reader hears the move that
// ended the round, the result and the scores; asked for the whole picture, it
// hears the board as it was left.
void endDecidedRound(Game& game, bool winnerLineShown, const std::string& result, int line) {
    Console& con = game.console;
    const GameState& s = game.state;
    const bool prompt = !bothComputer(s);
    BoardPicture picture;
    picture.head = result;
    picture.lastPlayer = s.currentPlayer;
    picture.lastRow = s.moveRow;
    picture.lastColumn = s.moveColumn;
    picture.line = line;
    const std::string news = moveSentence(s, s.currentPlayer, s.moveRow, s.moveColumn, line) + " " +
                             result + " " + scoresSentence(s);
    if (prompt) {
        con.setColours(31, 0);
        con.writeAt(25, s.monochrome() ? 32 : 12, kKeyPrompt);
        PressZones zones = anyKeyZones(con, news + " " + kKeyPrompt + ".");
        zones.overview = boardOverview(s, picture);
        PressZoneScope scope(con, zones);
        // Back from "Spel afbreken?" only the prompt is new.
        zones.spoken = std::string(kKeyPrompt) + ".";
        waitForKeyWithAbort(game, [&] { scope.update(zones); });
    } else {
        // Nothing to press: only heard, while the round's end is shown.
        PressZones heard;
        heard.spoken = news;
        heard.overview = boardOverview(s, picture);
        const PressZoneScope scope(con, std::move(heard));
        con.pause(0.5);
    }
    con.setColours(15, 0);
    if (winnerLineShown) clearMessageRow(game, 20);
    clearMessageRow(game, 21);
    if (prompt) clearMessageRow(game, 25);
}

void announceWin(Game& game, int line) {
    Console& con = game.console;
    GameState& s = game.state;
    const int p = s.currentPlayer;
    const bool mono = s.monochrome();
    const int nameLength = static_cast<int>(s.playerName[p].size());
    const int symbolCol = symbolColumn(s, p);
    const CellFlags winningCells = lineCells(line);

    con.setColours(15, 0);
    con.writeAt(20, ((mono ? 69 : 29) - nameLength) / 2,
                "    " + s.playerName[p] + " (" + s.playerSymbol[p] + ")    ");
    con.writeAt(21, mono ? 33 : 13, "heeft gewonnen!");

    for (int i = 0; i < 10; ++i) {
        con.tone(750, 2);
        con.tone(1000, 2);
    }

    for (int pass = 1; pass <= 20; ++pass) {
        checkForEscape(game);
        con.setColours(15, 4);
        forEachFlagged(winningCells, [&](int r, int c) { drawCellFrame(game, r, c); });
        con.setColours(15, 0);
        con.writeAt(kSymbolRow, symbolCol, " ");
        con.pause(0.05);
        con.writeAt(kSymbolRow, symbolCol, s.playerSymbol[p]);
        con.setColours(15, 4);
        forEachFlagged(winningCells, [&](int r, int c) { eraseCellFrame(game, r, c); });
        con.pause(0.05);
        if (pass == 10) {
            s.score[p] += 1;
            printScores(game);
        }
    }

    con.setColours(7, 0);
    con.writeAt(kSymbolRow, symbolCol, s.playerSymbol[p]);

    endDecidedRound(game, true, nameAndMark(s, p) + " heeft gewonnen!", line);
}

void announceDraw(Game& game) {
    Console& con = game.console;
    GameState& s = game.state;
    const bool mono = s.monochrome();

    con.setColours(15, 0);
    con.writeAt(21, mono ? 35 : 15, "Gelijkspel!");
    for (int i = 0; i < 5; ++i) {
        con.tone(500, 2);
        con.tone(30000, 2);  // a rest between the beeps
    }
    con.pause(0.5);
    s.score[1] += 0.5f;
    s.score[2] += 0.5f;
    checkForEscape(game);
    printScores(game);
    con.pause(0.5);

    endDecidedRound(game, false, "Gelijkspel!", -1);
}

}  // namespace

void evaluateRound(Game& game) {
    GameState& s = game.state;
    s.roundWinner = 0;
    if (const int line = completedLine(s, s.currentPlayer); line >= 0) {
        s.roundWinner = s.currentPlayer;
        announceWin(game, line);
    } else if (s.turnNumber == 9) {
        announceDraw(game);
    }
}

void waitForKeyWithAbort(Game& game, const std::function<void()>& afterAbort) {
    Console& con = game.console;
    // Everything typed before the prompt goes, but an Escape still counts.
    drainKeysWithAbort(game);
    for (;;) {
        Key key = con.pollKey();
        if (key == keys::escape) {
            confirmAbort(game);
            if (afterAbort) afterAbort();
            continue;
        }
        if (!key.empty()) return;
    }
}

}  // namespace mk
