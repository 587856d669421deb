#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_ui/board_ui.hpp"
#include "computer/board_analysis.hpp"
#include "computer/computer.hpp"
#include "console/cp437.hpp"
#include "board_ui/geometry.hpp"
#include "support/boards.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasColours;
using test::hasText;
using test::parseBoard;
using test::ScriptedGame;

// A game in the middle of a round: the symbols stand above the names in 7 on
// 0, as the game screen leaves them, and `player` is to move.
void prepareRound(ScriptedGame& t, int player) {
    t.start();
    if (!t.con.monochrome()) t.con.setTextMode(40);
    GameState& s = t.state();
    s.playerName[1] = "COMPUTER";
    s.playerName[2] = "COMPUTER";
    s.playerSymbol[1] = "X";
    s.playerSymbol[2] = "O";
    s.currentPlayer = static_cast<std::int16_t>(player);
    t.con.setColours(7, 0);
    t.con.writeAt(kSymbolRow, symbolColumn(s, 1), "X");
    t.con.writeAt(kSymbolRow, symbolColumn(s, 2), "O");
}

// One letter each per tick: the frame (F) or not (-), the symbol above the
// name (its letter, or _ when blank), the mark in the cell (M) or not (-).
struct Watch {
    int frameTop, frameLeft, symbolColumn, markRow, markColumn;
    std::vector<std::string> ticks;
    void operator()(HeadlessConsole& con) {
        std::string s;
        s += con.readCharacter(frameTop, frameLeft) == static_cast<std::uint8_t>(cp437("╔")[0]) ? 'F' : '-';
        const char sym = static_cast<char>(con.readCharacter(kSymbolRow, symbolColumn));
        s += sym == ' ' ? '_' : sym;
        s += con.readCharacter(markRow, markColumn) == ' ' ? '-' : 'M';
        ticks.push_back(std::to_string(con.now()) + ":" + s);
    }
};

std::vector<std::string> expectedTimeline(char symbol) {
    std::vector<std::string> t{"5:-" + std::string(1, symbol) + "-"};
    for (int flash = 1; flash <= 6; ++flash) {
        const int start = 5 + 3 * (flash - 1);
        const std::string mark = flash > 2 ? "M" : "-";
        t.push_back(std::to_string(start + 1) + ":F_" + mark);
        t.push_back(std::to_string(start + 2) + ":F" + symbol + mark);
        t.push_back(std::to_string(start + 3) + ":-" + symbol + mark);
    }
    return t;
}

TEST(ShowComputerMove, FlashesSixTimesAndDrawsTheMarkOnTheSecond) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        ScriptedGame t(mono);
        prepareRound(t, 2);
        GameState& s = t.state();
        s.moveRow = 2;
        s.moveColumn = 3;
        const int top = 11, left = mono ? 46 : 24, markColumn = mono ? 48 : 26;
        const int nameColumn = mono ? 66 : 36;
        ASSERT_EQ(cellFrameLeft(s, 3), left);
        Watch watch{top, left, nameColumn, 12, markColumn, {}};
        bool coloursChecked = false;
        t.con.onTick([&](HeadlessConsole& con) {
            watch(con);
            if (con.now() == 6) {  // flash 1, frame shown, symbol blank
                coloursChecked = true;
                EXPECT_TRUE(hasText(con, top, left, "╔═══╗", 7, 4));
                EXPECT_TRUE(hasText(con, top + 1, left, "║", 7, 4));
                EXPECT_TRUE(hasText(con, top + 1, left + 4, "║", 7, 4));
                EXPECT_TRUE(hasText(con, top + 2, left, "╚═══╝", 7, 4));
                EXPECT_TRUE(hasText(con, kSymbolRow, nameColumn, " ", 15, 0));
            }
            if (con.now() == 7) {
                EXPECT_TRUE(hasText(con, kSymbolRow, nameColumn, "O", 15, 0));
            }
        });
        const long start = t.con.now();
        showComputerMove(t.game);
        EXPECT_TRUE(coloursChecked);
        EXPECT_EQ(t.con.now() - start, 5 + 6 * 3);
        EXPECT_EQ(watch.ticks, expectedTimeline('O'));
        // Both tones queued together at the end of the second flash.
        const std::vector<ToneRecord> tones{{11, 500, 3}, {11, 1000, 3}};
        EXPECT_EQ(t.con.tones(), tones);
        // The mark in 15 on 4, the frame erased in 7 on 4 around it, the
        // symbol above the name in 7 on 0, and 7 on 0 the current colours.
        EXPECT_TRUE(hasText(t.con, 12, markColumn, "O", 15, 4));
        EXPECT_TRUE(hasText(t.con, top, left, "     ", 7, 4));
        EXPECT_TRUE(hasText(t.con, top + 1, left, " ", 7, 4));
        EXPECT_TRUE(hasText(t.con, top + 1, left + 4, " ", 7, 4));
        EXPECT_TRUE(hasText(t.con, top + 2, left, "     ", 7, 4));
        EXPECT_TRUE(hasText(t.con, kSymbolRow, nameColumn, "O", 7, 0));
        EXPECT_EQ(t.con.foreground(), 7);
        EXPECT_EQ(t.con.background(), 0);
        // It changes no game state.
        EXPECT_EQ(s.board, Board{});
        EXPECT_EQ(t.random.drawn, 0);
    }
}

TEST(ShowComputerMove, LeavesTheMiddleOfTheFrameAlone) {
    ScriptedGame t;
    prepareRound(t, 1);
    t.state().moveRow = 1;
    t.state().moveColumn = 1;
    t.con.setColours(1, 2);
    t.con.writeAt(8, 13, "#");
    t.con.writeAt(8, 15, "#");
    showComputerMove(t.game);
    EXPECT_TRUE(hasText(t.con, 8, 13, "#", 1, 2));
    EXPECT_TRUE(hasText(t.con, 8, 14, "X", 15, 4));
    EXPECT_TRUE(hasText(t.con, 8, 15, "#", 1, 2));
    EXPECT_TRUE(hasText(t.con, kSymbolRow, 4, "X", 7, 0));
}

TEST(ShowComputerMove, ConsumesAtMostOneKeyPerFlash) {
    ScriptedGame t;
    prepareRound(t, 1);
    t.state().moveRow = 3;
    t.state().moveColumn = 2;
    t.con.type("abcdefghij");
    // A key typed during the last flash is left for the next check.
    t.con.keyAt(21, "z");
    showComputerMove(t.game);
    EXPECT_EQ(t.con.keysLeft(), 10u - 6u + 1u);
    // Consumed silently: only the two tones of the mark.
    EXPECT_EQ(t.con.tones().size(), 2u);
    EXPECT_TRUE(hasText(t.con, 16, 20, "X", 15, 4));
}

// Escape opens the abort dialog at the start of a flash; N goes on with the
// same flash, and the mark still comes on the second.
TEST(ShowComputerMove, EscapeAnsweredNoGoesOnWithTheSameFlash) {
    struct Case {
        long escapeAt, answerAt, toneTick;
    } cases[] = {
        {0, 8, 14},  // read by flash 1 at tick 5, answered at 8
        {8, 10, 13},  // read by flash 2 at tick 8, answered at 10
    };
    // The same move without a key, for the screen it ends with.
    ScriptedGame plain;
    prepareRound(plain, 1);
    plain.state().moveRow = 2;
    plain.state().moveColumn = 2;
    showComputerMove(plain.game);
    for (const Case& c : cases) {
        SCOPED_TRACE("Escape at tick " + std::to_string(c.escapeAt));
        ScriptedGame t;
        prepareRound(t, 1);
        t.state().moveRow = 2;
        t.state().moveColumn = 2;
        t.con.keyAt(c.escapeAt, keys::escape);
        t.con.keyAt(c.answerAt, "n");
        bool boxSeen = false;
        t.con.onTick([&](HeadlessConsole& con) {
            boxSeen |= test::textAt(con, 13, 7, 26).find("Spel afbreken? (J/N)") != std::string::npos;
        });
        showComputerMove(t.game);
        EXPECT_TRUE(boxSeen);
        EXPECT_EQ(t.con.now(), 23 + (c.answerAt - (c.escapeAt == 0 ? 5 : c.escapeAt)));
        const std::vector<ToneRecord> tones{{c.toneTick, 500, 3}, {c.toneTick, 1000, 3}};
        EXPECT_EQ(t.con.tones(), tones);
        EXPECT_TRUE(hasText(t.con, 12, 20, "X", 15, 4));
        EXPECT_TRUE(t.con.memory() == plain.con.memory());
        EXPECT_EQ(t.con.foreground(), 7);
        EXPECT_EQ(t.con.background(), 0);
    }
}

TEST(ShowComputerMove, EscapeAnsweredYesAbandonsTheMatch) {
    ScriptedGame t;
    prepareRound(t, 1);
    t.state().moveRow = 1;
    t.state().moveColumn = 3;
    t.con.keyAt(0, keys::escape);
    t.con.keyAt(7, "J");
    EXPECT_THROW(test::asInTheMainLoop(t.game, [&] { showComputerMove(t.game); }),
                 AbandonToMainMenu);
    EXPECT_TRUE(t.con.tones().empty());  // the mark never came
    EXPECT_EQ(t.con.width(), 80);
}

// ---- the status line ----

TEST(ComputerStatus, TwentyCharactersUnderTheBoard) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        ScriptedGame t(mono);
        prepareRound(t, 2);
        const int column = mono ? 30 : 10;
        t.con.setColours(2, 1);
        t.con.writeAt(20, column - 1, std::string(22, '#'));
        t.con.showCursor();
        showComputerStatus(t.game);
        EXPECT_TRUE(hasText(t.con, 20, column, "    COMPUTER (O)    ", 15, 0));
        EXPECT_TRUE(hasText(t.con, 20, column - 1, "#", 2, 1));
        EXPECT_TRUE(hasText(t.con, 20, column + 20, "#", 2, 1));
        EXPECT_FALSE(t.con.cursorVisible());
        t.con.setColours(4, 3);
        t.con.showCursor();
        clearComputerStatus(t.game);
        EXPECT_TRUE(hasText(t.con, 20, column, std::string(20, ' '), 15, 0));
        EXPECT_TRUE(hasText(t.con, 20, column - 1, "#", 2, 1));
        EXPECT_TRUE(hasText(t.con, 20, column + 20, "#", 2, 1));
        EXPECT_FALSE(t.con.cursorVisible());
    }
}

// ---- the level procedures ----

// Each level shows its status line, chooses with the draws of its rules,
// shows the move on the chosen cell and clears the status line again.
TEST(ComputerLevels, StatusChoiceDisplayAndClearInOrder) {
    struct Case {
        void (*choose)(Game&);
        int turn;
        const char* board;
        std::vector<double> draws;
        int row, column;
    } cases[] = {
        {chooseMoveLevel1, 4, "xx.oo....", {0.3}, 1, 3},                 // the win test
        {chooseMoveLevel1, 1, ".........", {0.9, 0.9, 0.5, 0.0}, 2, 1},  // random
        {chooseMoveLevel2, 1, ".........", {0.3, 0.2}, 2, 2},            // the centre
        {chooseMoveLevel2, 6, "x.ooo..x.", {}, 2, 3},                    // the block
        {chooseMoveLevel3, 3, "x...o....", {0.7}, 3, 3},                 // 9
        {chooseMoveLevel3, 6, "...x.ooox", {0.0, 0.4}, 1, 2},            // random
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        ScriptedGame t;
        prepareRound(t, 2);
        GameState& s = t.state();
        s.turnNumber = static_cast<std::int16_t>(c.turn);
        s.board = parseBoard(c.board, 2);
        for (double d : c.draws) t.random.push(d);
        bool statusWhileShowing = false;
        const int top = cellFrameTop(c.row), left = cellFrameLeft(s, c.column);
        t.con.onTick([&](HeadlessConsole& con) {
            if (con.now() == 6) {
                statusWhileShowing = hasText(con, 20, 10, "    COMPUTER (O)    ", 15, 0) &&
                                     hasText(con, top, left, "╔═══╗", 7, 4);
            }
        });
        c.choose(t.game);
        EXPECT_EQ(s.moveRow, c.row);
        EXPECT_EQ(s.moveColumn, c.column);
        EXPECT_EQ(t.random.left(), 0u);
        EXPECT_TRUE(statusWhileShowing);
        EXPECT_TRUE(hasText(t.con, 20, 10, std::string(20, ' '), 15, 0));
        EXPECT_TRUE(hasText(t.con, cellScreenRow(c.row), cellScreenColumn(s, c.column), "O", 15, 4));
        EXPECT_EQ(t.con.now(), 23);
        EXPECT_EQ(s.board, parseBoard(c.board, 2));  // placeMark records the move
    }
}

}  // namespace
}  // namespace mk
