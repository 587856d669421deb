// After every move: a line of three wins the round, a full board without one
// is a draw; either is announced and scored, then a key is awaited.
#include <array>
#include <string>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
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

// The first complete line of player p, searched rows from the top, then
// columns from the left, then the two diagonals; its cells are flagged.
bool findLine(const GameState& s, int p, CellFlags& cells) {
    auto holds = [&](int r, int c) { return s.board[r][c] == p; };
    auto mark = [&](std::array<std::array<int, 2>, 3> line) {
        for (auto [r, c] : line) cells[r][c] = true;
        return true;
    };
    for (int r = 1; r <= 3; ++r)
        if (holds(r, 1) && holds(r, 2) && holds(r, 3)) return mark({{{r, 1}, {r, 2}, {r, 3}}});
    for (int c = 1; c <= 3; ++c)
        if (holds(1, c) && holds(2, c) && holds(3, c)) return mark({{{1, c}, {2, c}, {3, c}}});
    if (holds(1, 1) && holds(2, 2) && holds(3, 3)) return mark({{{1, 1}, {2, 2}, {3, 3}}});
    if (holds(1, 3) && holds(2, 2) && holds(3, 1)) return mark({{{1, 3}, {2, 2}, {3, 1}}});
    return false;
}

void forEachFlagged(const CellFlags& cells, auto action) {
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (cells[r][c]) action(r, c);
}

bool bothComputer(const GameState& s) { return s.isComputer(1) && s.isComputer(2); }

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The scores as a screen reader says them.
std::string spokenScores(const GameState& s) {
    return "Stand: " + cp437ToUtf8(s.playerName[1]) + " " + trimmed(formatScore(s.score[1])) + ", " +
           cp437ToUtf8(s.playerName[2]) + " " + trimmed(formatScore(s.score[2])) + ". ";
}

// The end of a decided round: between two computers a short pause, otherwise
// the blinking key prompt and a key; then the message rows are emptied (row
// 20 only holds something after a win).
void endDecidedRound(Game& game, bool winnerLineShown, const std::string& result) {
    Console& con = game.console;
    const GameState& s = game.state;
    const bool prompt = !bothComputer(s);
    if (prompt) {
        con.setColours(31, 0);
        con.writeAt(25, s.monochrome() ? 32 : 12, kKeyPrompt);
        const PressZoneScope zones(
            con, anyKeyZones(con, result + " " + spokenScores(s) + kKeyPrompt + "."));
        waitForKeyWithAbort(game);
    } else {
        con.pause(0.5);
    }
    con.setColours(15, 0);
    if (winnerLineShown) clearMessageRow(game, 20);
    clearMessageRow(game, 21);
    if (prompt) clearMessageRow(game, 25);
}

void announceWin(Game& game, const CellFlags& winningCells) {
    Console& con = game.console;
    GameState& s = game.state;
    const int p = s.currentPlayer;
    const bool mono = s.monochrome();
    const int nameLength = static_cast<int>(s.playerName[p].size());
    const int symbolCol = symbolColumn(s, p);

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

    endDecidedRound(game, true,
                    cp437ToUtf8(s.playerName[p]) + " (" + s.playerSymbol[p] + ") heeft gewonnen!");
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

    endDecidedRound(game, false, "Gelijkspel!");
}

}  // namespace

void evaluateRound(Game& game) {
    GameState& s = game.state;
    CellFlags winningCells{};
    s.roundWinner = 0;
    if (findLine(s, s.currentPlayer, winningCells)) {
        s.roundWinner = s.currentPlayer;
        announceWin(game, winningCells);
    } else if (s.turnNumber == 9) {
        announceDraw(game);
    }
}

void waitForKeyWithAbort(Game& game) {
    Console& con = game.console;
    // Everything typed before the prompt goes, but an Escape still counts.
    drainKeysWithAbort(game);
    for (;;) {
        Key key = con.pollKey();
        if (key == keys::escape) {
            confirmAbort(game);
            continue;
        }
        if (!key.empty()) return;
    }
}

}  // namespace mk
