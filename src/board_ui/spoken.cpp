/*
 * Builds the Dutch sentences a screen reader speaks about the board, the last move and the match.
 * Short phrases for a cell, its contents and a player with a mark are joined into longer ones, and
 * boardOverview strings the longest of these together. Player and level names go through
 * cp437ToUtf8 on the way in, while marks are inserted as they are stored.
 */
#include "board_ui/spoken.hpp"

#include "console/cp437.hpp"
#include "game/text.hpp"

namespace mk {

// The order is also a code that lineName takes apart: 0 to 2 are rows, 3 to 5 columns, 6 and 7 the
// diagonals. Reordering the table means changing lineName with it.
const std::array<BoardLine, 8> kBoardLines = {{
    {{{1, 1}, {1, 2}, {1, 3}}},
    {{{2, 1}, {2, 2}, {2, 3}}},
    {{{3, 1}, {3, 2}, {3, 3}}},
    {{{1, 1}, {2, 1}, {3, 1}}},
    {{{1, 2}, {2, 2}, {3, 2}}},
    {{{1, 3}, {2, 3}, {3, 3}}},
    {{{1, 1}, {2, 2}, {3, 3}}},
    {{{1, 3}, {2, 2}, {3, 1}}},
}};

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // Text of blanks alone has no first position, so it gives an empty string before `last` is
    // used. For "  1.5", first is 2 and last is 4, which keeps 3 characters.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string name(const GameState& s, int p) { return cp437ToUtf8(s.playerName[p]); }

}  // namespace

// When one move completes two lines, the lower index wins: row 1 and column 1 together give 0, not
// 3. Player p must be 1 or 2, since 0 would match three empty cells.
int completedLine(const GameState& s, int p) {
    for (int line = 0; line < static_cast<int>(kBoardLines.size()); ++line) {
        bool whole = true;
        for (auto [r, c] : kBoardLines[line]) whole = whole && s.board[r][c] == p;
        if (whole) return line;
    }
    return -1;
}

std::string cellName(int row, int column) {
    return "rij " + std::to_string(row) + ", kolom " + std::to_string(column);
}

std::string cellContents(const GameState& s, int row, int column) {
    const int holder = s.board[row][column];
    return holder == 0 ? std::string("leeg") : s.playerSymbol[holder];
}

std::string nameAndMark(const GameState& s, int p) {
    return name(s, p) + " (" + s.playerSymbol[p] + ")";
}

std::string lineName(int line) {
    if (line >= 0 && line < 3) return "in rij " + std::to_string(line + 1);
    // Index 3 is column 1 and index 5 is column 3, hence the 2 taken off.
    if (line >= 3 && line < 6) return "in kolom " + std::to_string(line - 2);
    if (line == 6) return "op de diagonaal van linksboven naar rechtsonder";
    if (line == 7) return "op de diagonaal van rechtsboven naar linksonder";
    return {};
}

std::string moveSentence(const GameState& s, int p, int row, int column, int line) {
    std::string text = nameAndMark(s, p) + " zette op " + cellName(row, column);
    if (line >= 0) text += ": drie op een rij " + lineName(line);
    return text + ".";
}

std::string boardRows(const GameState& s) {
    std::string text;
    for (int r = 1; r <= 3; ++r) {
        if (r > 1) text += " ";
        text += "rij " + std::to_string(r) + ":";
        for (int c = 1; c <= 3; ++c) text += (c > 1 ? ", " : " ") + cellContents(s, r, c);
        text += ".";
    }
    return text;
}

std::string scoresSentence(const GameState& s) {
    // Two players of one name (two computers) are told apart by their marks.
    const bool alike = s.playerName[1] == s.playerName[2];
    auto score = [&](int p) {
        return (alike ? nameAndMark(s, p) : name(s, p)) + " " + trimmed(formatScore(s.score[p]));
    };
    return "Stand: " + score(1) + ", " + score(2) + ".";
}

std::string roundAndScores(const GameState& s) {
    std::string text = "Ronde " + std::to_string(s.roundNumber) + " van " +
                       std::to_string(s.roundsPerMatch) + ". " + scoresSentence(s);
    // The level is checked before it is used as an index into levelName.
    if (s.computerPlays() && s.level >= 1 && s.level <= 3)
        text += " Niveau: " + cp437ToUtf8(s.levelName[s.level]) + ".";
    return text;
}

std::string roundAnnouncement(const GameState& s) {
    // The player holding X begins, whichever number that player has.
    const int first = s.playerSymbol[1] == "X" ? 1 : 2;
    return "Ronde " + std::to_string(s.roundNumber) + " van " + std::to_string(s.roundsPerMatch) +
           ". " + name(s, 1) + " speelt " + s.playerSymbol[1] + ", " + name(s, 2) + " speelt " +
           s.playerSymbol[2] + ". " + name(s, first) + " begint.";
}

std::string boardOverview(const GameState& s, const BoardPicture& picture) {
    std::string text = picture.head;
    // The blank goes in only between sentences, so an empty head leaves none at the front.
    auto add = [&](const std::string& sentence) {
        if (!text.empty()) text += " ";
        text += sentence;
    };
    // Player 0 means no move yet, and then neither a name nor a cell is looked up.
    if (picture.lastPlayer != 0) {
        std::string last = "Laatste zet: " + nameAndMark(s, picture.lastPlayer) + " op " +
                           cellName(picture.lastRow, picture.lastColumn);
        if (picture.line >= 0) last += ": drie op een rij " + lineName(picture.line);
        add(last + ".");
    }
    add(boardRows(s));
    if (picture.frameRow != 0)
        add("Aangewezen veld: " + cellName(picture.frameRow, picture.frameColumn) + ".");
    add(roundAndScores(s));
    return text;
}

}  // namespace mk
