#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "computer/rules.hpp"
#include "support/boards.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::boardFromCode;
using test::kBoardCodes;
using test::parseBoard;
using test::possibleCells;
using test::ScriptedRandom;
using Cells = std::set<int>;

// ---- board tests ----

struct BoardTestCase {
    const char* board;
    int winning, blocking, fork;
};

TEST(BoardTests, PositionsAgainstCells) {
    const BoardTestCase cases[] = {
        {".........", 0, 0, 0},
        // 1, 3, 5 and 8 all complete a line: the lowest wins. 5 is also the
        // only fork cell (1-5-9 and 3-5-7).
        {"...x.xx.x", 1, 0, 5},
        // 1 and 5 both block: the lowest.
        {".oo...o..", 0, 1, 0},
        // 3 and 7 both fork: the highest. 5 does not: 1-5-9 is full of the
        // computer's marks and its other lines are empty.
        {"x.......x", 5, 0, 7},
        // An opponent's mark on 1-2-3 takes 3 out; 7 remains.
        {"xo......x", 5, 0, 7},
        // Each test looks at its own player's lines only.
        {"xx.oo....", 3, 6, 0},
        {"oo.xx....", 6, 3, 0},
        // Two forks for the player to move, none through an opponent's line.
        {".x.oxo.o.", 0, 0, 3},
        {"...x.ooox", 0, 0, 0},
    };
    for (int player : {1, 2}) {
        for (const BoardTestCase& c : cases) {
            SCOPED_TRACE(std::string(c.board) + " as player " + std::to_string(player));
            const Board b = parseBoard(c.board, player);
            EXPECT_EQ(findWinningCell(b, player), c.winning);
            EXPECT_EQ(findBlockingCell(b, player), c.blocking);
            EXPECT_EQ(findForkCell(b, player), c.fork);
        }
    }
}

TEST(BoardTests, GameFormsReadTheBoardAndTheCurrentPlayer) {
    test::TestGame t;
    t.state().currentPlayer = 2;
    t.state().board = parseBoard("xx.oo....", 2);
    int cell = 99;
    findWinningCell(t.game, cell);
    EXPECT_EQ(cell, 3);
    findBlockingCell(t.game, cell);
    EXPECT_EQ(cell, 6);
    findForkCell(t.game, cell);
    EXPECT_EQ(cell, 0);
    t.state().board = parseBoard("x.......x", 2);
    findForkCell(t.game, cell);
    EXPECT_EQ(cell, 7);
}

TEST(BoardTests, CellNumbersAndMoves) {
    test::TestGame t;
    for (int n = 1; n <= 9; ++n) {
        setMoveFromCell(t.game, n);
        EXPECT_EQ(t.state().moveRow, (n - 1) / 3 + 1) << n;
        EXPECT_EQ(t.state().moveColumn, (n - 1) % 3 + 1) << n;
        EXPECT_EQ(cellNumber(t.state().moveRow, t.state().moveColumn), n);
    }
    setMoveFromCell(t.game, 3);
    EXPECT_EQ(t.state().moveRow, 1);
    EXPECT_EQ(t.state().moveColumn, 3);
    setMoveFromCell(t.game, 5);
    EXPECT_EQ(t.state().moveRow, 2);
    EXPECT_EQ(t.state().moveColumn, 2);
}

TEST(BoardTests, RandomEmptyCellDrawsRowThenColumnUntilEmpty) {
    // Row 1 column 1 is taken: redrawn; then row 3 column 2.
    ScriptedRandom r{0.1, 0.2, 0.9, 0.5};
    EXPECT_EQ(pickRandomEmptyCell(parseBoard("x........", 1), r), 8);
    EXPECT_EQ(r.left(), 0u);
    // The game form leaves the cell in moveRow and moveColumn.
    test::ScriptedGame t;
    t.state().board = parseBoard("xo.......", 1);
    t.random.push(0.0);
    t.random.push(0.4);  // row 1 column 2: taken
    t.random.push(0.5);
    t.random.push(0.99);  // row 2 column 3
    pickRandomEmptyCell(t.game);
    EXPECT_EQ(t.state().moveRow, 2);
    EXPECT_EQ(t.state().moveColumn, 3);
    EXPECT_EQ(t.random.left(), 0u);
    // Over all draws: exactly the empty cells.
    const Board b = parseBoard("x.o.x.o.x", 1);
    EXPECT_EQ(possibleCells([&](RandomSource& rs) { return pickRandomEmptyCell(b, rs); }),
              (Cells{2, 4, 6, 8}));
}

// ---- "Beginners" ----

TEST(Beginners, DrawsForTheTestsThenTheRandomCell) {
    const Board b = parseBoard("xx.oo....", 1);  // win at 3, block at 6
    struct Case {
        std::vector<double> draws;
        int cell;
    } cases[] = {
        {{0.49}, 3},                       // the win test runs
        {{0.5, 0.49}, 6},                  // not the win test, the block test
        {{0.5, 0.5, 0.0, 0.0, 0.9, 0.9}, 9},  // neither: 1 is taken, then 9
        {{0.5, 0.5, 0.4, 0.9}, 6},         // the random cell may land on the block
    };
    for (const Case& c : cases) {
        ScriptedRandom r;
        for (double d : c.draws) r.push(d);
        EXPECT_EQ(chooseCellLevel1(b, 1, r), c.cell);
        EXPECT_EQ(r.left(), 0u);
    }
    // No winning cell: the win test runs and finds nothing, the block draw
    // still follows.
    const Board threat = parseBoard("x..oo....", 2);
    ScriptedRandom r{0.1, 0.3};
    EXPECT_EQ(chooseCellLevel1(threat, 2, r), 6);
    EXPECT_EQ(r.left(), 0u);
    // Empty board: two draws for the tests, then row and column.
    ScriptedRandom e{0.1, 0.1, 0.5, 0.0};
    EXPECT_EQ(chooseCellLevel1(Board{}, 1, e), 4);
    EXPECT_EQ(e.left(), 0u);
}

TEST(Beginners, ASingleEmptyCellIsAlwaysChosen) {
    const Board b = parseBoard("xoxxooo.x", 1);
    EXPECT_EQ(possibleCells([&](RandomSource& r) { return chooseCellLevel1(b, 1, r); }, 4),
              (Cells{8}));
}

// ---- "Gevorderden" ----

TEST(Gevorderden, FirstMoveDraws) {
    struct Case {
        std::vector<double> draws;
        int cell;
    } cases[] = {
        {{0.29, 0.25}, 3},              // a corner: 3
        {{0.0, 0.15, 0.5, 0.95}, 9},    // a corner: 2 and 5 refused, then 9
        {{0.3, 0.49}, 5},               // the centre
        // Neither: the fork draw, then random attempts. With no mark of its
        // own the first two empty cells are refused; the third is taken.
        {{0.3, 0.5, 0.1, 0.0, 0.0, 0.9, 0.9, 0.5, 0.9}, 6},
    };
    for (const Case& c : cases) {
        ScriptedRandom r;
        for (double d : c.draws) r.push(d);
        EXPECT_EQ(chooseCellLevel2(Board{}, 1, 1, r), c.cell);
        EXPECT_EQ(r.left(), 0u);
    }
}

TEST(Gevorderden, SecondMoveDrawsForTheCentreEvenWhenItIsTaken) {
    // The centre taken: the draw is made all the same, nothing is chosen,
    // the fork draw follows, then random attempts (the first two refused;
    // the third lands on the centre, taken, the fourth on 3).
    ScriptedRandom r{0.1, 0.9, 0.1, 0.1, 0.9, 0.9, 0.5, 0.5, 0.1, 0.9};
    EXPECT_EQ(chooseCellLevel2(parseBoard("....o....", 1), 1, 2, r), 3);
    EXPECT_EQ(r.left(), 0u);
    ScriptedRandom c{0.49};
    EXPECT_EQ(chooseCellLevel2(parseBoard("o........", 1), 1, 2, c), 5);
    EXPECT_EQ(c.left(), 0u);
}

TEST(Gevorderden, AlwaysWinsThenBlocksWithoutADraw) {
    ScriptedRandom none;
    EXPECT_EQ(chooseCellLevel2(parseBoard("xx.oo....", 1), 1, 5, none), 3);
    EXPECT_EQ(chooseCellLevel2(parseBoard("x.ooo..x.", 2), 2, 6, none), 6);
    EXPECT_EQ(none.drawn, 0);
}

TEST(Gevorderden, ForksHalfOfTheTime) {
    const Board b = parseBoard("xo...xo..", 1);  // forks at 4, 5 and 9
    ScriptedRandom fork{0.49};
    EXPECT_EQ(chooseCellLevel2(b, 1, 5, fork), 9);
    EXPECT_EQ(fork.left(), 0u);
    // Otherwise the random cell: 3 is in row 1 with the computer's 1.
    ScriptedRandom random{0.5, 0.1, 0.9};
    EXPECT_EQ(chooseCellLevel2(b, 1, 5, random), 3);
    EXPECT_EQ(random.left(), 0u);
}

TEST(Gevorderden, RandomCellPrefersOwnRowsAndColumnsForTwoAttempts) {
    const Board b = parseBoard("x...o....", 1);
    // 9 shares no row or column with 1: refused twice, taken the third time.
    ScriptedRandom r{0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
    EXPECT_EQ(preferredRandomCell(b, 1, r), 9);
    EXPECT_EQ(r.left(), 0u);
    // An occupied cell counts as an attempt.
    ScriptedRandom occupied{0.5, 0.5, 0.0, 0.0, 0.9, 0.9};
    EXPECT_EQ(preferredRandomCell(b, 1, occupied), 9);
    EXPECT_EQ(occupied.left(), 0u);
    // 7 shares column 1: taken at once. Diagonals do not count.
    ScriptedRandom column{0.9, 0.0};
    EXPECT_EQ(preferredRandomCell(b, 1, column), 7);
    EXPECT_EQ(column.left(), 0u);
}

// ---- "Experts" ----

struct OpeningCase {
    const char* name;
    int turn;
    const char* board;
    bool fires;  // an opening rule chooses
    Cells cells;
};

const OpeningCase kExpertCases[] = {
    {"move 1: a corner or the centre", 1, ".........", true, {1, 3, 5, 7, 9}},
    {"move 2: the centre", 2, "o........", true, {5}},
    {"move 2: the centre after an edge", 2, ".o.......", true, {5}},
    {"move 2: a corner after the centre", 2, "....o....", true, {1, 3, 7, 9}},
    // Move 3, the computer in a corner.
    {"3: 1, 2 taken", 3, "xo.......", true, {7}},
    {"3: 1, 5 taken", 3, "x...o....", true, {6, 9}},
    {"3: 1, 3 taken", 3, "x.o......", true, {7}},
    {"3: 1, 3 empty", 3, "x..o.....", true, {3}},
    {"3: 1, 9 taken", 3, "x.......o", true, {3}},
    {"3: 3, 6 taken", 3, "..x..o...", true, {1}},
    {"3: 3, 5 taken", 3, "..x.o....", true, {8, 7}},
    {"3: 3, 9 empty", 3, "o.x......", true, {9}},
    {"3: 3, 9 taken", 3, "..x.....o", true, {1}},
    {"3: 7, 4 taken", 3, "...o..x..", true, {9}},
    {"3: 7, 5 taken", 3, "....o.x..", true, {2, 3}},
    {"3: 7, 1 empty", 3, "......xo.", true, {1}},
    {"3: 7, 1 taken", 3, "o.....x..", true, {9}},
    {"3: 9, 8 taken", 3, ".......ox", true, {3}},
    {"3: 9, 5 taken", 3, "....o...x", true, {4, 1}},
    {"3: 9, 7 empty", 3, ".....o..x", true, {7}},
    {"3: 9, 7 taken", 3, "......o.x", true, {3}},
    // Move 3, the computer in the centre.
    {"3: 5, 2", 3, ".o..x....", true, {9}},
    {"3: 5, 4", 3, "...ox....", true, {9}},
    {"3: 5, 6", 3, "....xo...", true, {1}},
    {"3: 5, 8", 3, "....x..o.", true, {1}},
    {"3: 5, 1", 3, "o...x....", true, {8}},
    {"3: 5, 3", 3, "..o.x....", true, {8}},
    {"3: 5, 7", 3, "....x.o..", true, {2}},
    {"3: 5, 9", 3, "....x...o", true, {2}},
    // Move 4.
    {"A1 1 and 9", 4, "o...x...o", true, {2, 4, 6, 8}},
    {"A1 3 and 7", 4, "..o.x.o..", true, {2, 4, 6, 8}},
    {"A2 6", 4, "o...xo...", true, {9}},
    {"A2 8", 4, "o...x..o.", true, {9}},
    {"A3 4", 4, "..oox....", true, {7}},
    {"A3 8", 4, "..o.x..o.", true, {7}},
    {"A4 2", 4, ".o..x.o..", true, {3}},
    {"A4 6", 4, "....xoo..", true, {3}},
    {"A5 2", 4, ".o..x...o", true, {1}},
    {"A5 4", 4, "...ox...o", true, {1}},
    {"B1", 4, "o...o...x", true, {7}},
    {"B2", 4, "..o.o.x..", true, {1}},
    {"B3", 4, "x...o...o", true, {3}},
    {"B4", 4, "..x.o.o..", true, {9}},
    {"D1", 4, ".o.ox....", true, {1}},
    {"D2", 4, ".o..xo...", true, {3}},
    {"D3", 4, "...ox..o.", true, {7}},
    {"D4", 4, "....xo.o.", true, {9}},
    // Group A decides but its further condition fails: the block test.
    {"A5 fails, 9 and 6", 4, "....xo..o", false, {3}},
    {"A5 fails, 9 and 8", 4, "....x..oo", false, {7}},
    {"A2 fails, 1 and 2", 4, "oo..x....", false, {3}},
    // Move 5.
    {"E1 6", 5, "x...ox..o", true, {7}},
    {"E1 8", 5, "x...o..xo", true, {7}},
    {"E2 4", 5, "..xxo.o..", true, {1}},
    {"E2 8", 5, "..x.o.ox.", true, {1}},
    {"E3 2", 5, ".xo.o.x..", true, {9}},
    {"E3 6", 5, "..o.oxx..", true, {9}},
    {"E4 2", 5, "ox..o...x", true, {3}},
    {"E4 4", 5, "o..xo...x", true, {3}},
    {"E1 fails: the block test", 5, "x...oxo..", false, {3}},
    {"E1 fails: the fork test", 5, "xo...xo..", false, {9}},
    // From move 6: lowest win, lowest block, highest fork, any empty cell.
    {"6: win", 6, "xx.oo...o", false, {3}},
    {"6: block", 6, "x.ooo..x.", false, {6}},
    {"6: fork", 6, ".x.oxo.o.", false, {3}},
    {"6: random", 6, "...x.ooox", false, {1, 2, 3, 5}},
};

TEST(Experts, PositionsAgainstCells) {
    for (int player : {1, 2}) {
        for (const OpeningCase& c : kExpertCases) {
            SCOPED_TRACE(std::string(c.name) + " as player " + std::to_string(player));
            const Board b = parseBoard(c.board, player);
            const Cells opening = possibleCells(
                [&](RandomSource& r) { return openingCellLevel3(b, player, c.turn, r); });
            EXPECT_EQ(opening, c.fires ? c.cells : Cells{0});
            EXPECT_EQ(possibleCells([&](RandomSource& r) {
                          return chooseCellLevel3(b, player, c.turn, r);
                      }),
                      c.cells);
        }
    }
}

TEST(Experts, TheOpeningDrawsAreMadeWhereTheRulesSay) {
    // Move 3 with the opponent in the centre: 6 below 1/2, 9 from 1/2 on.
    ScriptedRandom low{0.4999}, high{0.5};
    const Board b = parseBoard("x...o....", 1);
    EXPECT_EQ(chooseCellLevel3(b, 1, 3, low), 6);
    EXPECT_EQ(chooseCellLevel3(b, 1, 3, high), 9);
    // With 2 taken the first row chooses, without a draw.
    ScriptedRandom none;
    EXPECT_EQ(chooseCellLevel3(parseBoard("xo.......", 1), 1, 3, none), 7);
    EXPECT_EQ(none.drawn, 0);
    // Move 1: 2 and 4 are refused, then 9.
    ScriptedRandom first{0.15, 0.35, 0.95};
    EXPECT_EQ(chooseCellLevel3(Board{}, 1, 1, first), 9);
    EXPECT_EQ(first.left(), 0u);
    // A1: 1 and 9 are refused, then 6.
    ScriptedRandom edge{0.0, 0.95, 0.6};
    EXPECT_EQ(chooseCellLevel3(parseBoard("o...x...o", 2), 2, 4, edge), 6);
    EXPECT_EQ(edge.left(), 0u);
}

// The quarter turn clockwise: 1 -> 3 -> 9 -> 7 -> 1, 2 -> 6 -> 8 -> 4 -> 2.
int turned(int n) {
    static const int image[10] = {0, 3, 6, 9, 2, 5, 8, 1, 4, 7};
    return image[n];
}

Board turnedBoard(const Board& b) {
    Board t{};
    for (int n = 1; n <= 9; ++n)
        t[cellRow(turned(n))][cellColumn(turned(n))] = b[cellRow(n)][cellColumn(n)];
    return t;
}

// Every position of moves 1 to 5 with the right number of marks: turning it
// a quarter turn turns the cells the opening rules may choose (0 where none
// fires), except move 3 with the computer in the centre, whose rows are
// deliberately not symmetric.
TEST(Experts, OpeningRulesAreSymmetricUnderAQuarterTurn) {
    int checked = 0, fired = 0;
    for (int code = 0; code < kBoardCodes; ++code) {
        int mine = 0, theirs = 0;
        const Board b = boardFromCode(code, mine, theirs);
        const int turn = mine + theirs + 1;
        if (turn > 5) continue;
        // Player 1 to move: it started on odd moves.
        const bool started = turn % 2 == 1;
        if (started ? theirs != mine : theirs != mine + 1) continue;
        if (turn == 3 && cellValue(b, 5) == 1) continue;
        auto cells = [&](const Board& board) {
            return possibleCells(
                [&](RandomSource& r) { return openingCellLevel3(board, 1, turn, r); });
        };
        Cells expected;
        for (int n : cells(b)) expected.insert(n == 0 ? 0 : turned(n));
        ASSERT_EQ(cells(turnedBoard(b)), expected) << "position " << code << " move " << turn;
        ++checked;
        fired += !expected.count(0);
    }
    EXPECT_GT(fired, 0);
    EXPECT_GT(checked, fired);
}

TEST(Experts, TheCentreRowsOfMoveThreeAreNotSymmetric) {
    // An edge is answered with a corner not next to it, a corner with an
    // edge not next to it; turning the position does not turn the answer.
    ScriptedRandom none;
    EXPECT_EQ(chooseCellLevel3(parseBoard(".o..x....", 1), 1, 3, none), 9);
    EXPECT_EQ(chooseCellLevel3(parseBoard("....xo...", 1), 1, 3, none), 1);
    EXPECT_NE(turned(9), 1);
}

// ---- distributions, from many draws with a fixed seed ----

std::map<int, double> frequencies(int runs, auto choose) {
    SeededRandom random;
    random.seed(4321.0);
    std::map<int, double> f;
    for (int i = 0; i < runs; ++i) f[choose(random)] += 1.0 / runs;
    return f;
}

void expectDistribution(const std::map<int, double>& actual, const std::map<int, double>& expected,
                        double tolerance) {
    for (const auto& [cell, p] : actual)
        EXPECT_TRUE(expected.count(cell)) << "cell " << cell << " chosen with frequency " << p;
    for (const auto& [cell, p] : expected) {
        auto it = actual.find(cell);
        EXPECT_NEAR(it == actual.end() ? 0.0 : it->second, p, tolerance) << "cell " << cell;
    }
}

constexpr int kRuns = 200000;
constexpr double kTolerance = 0.006;  // over five standard deviations

TEST(Distributions, FirstMoveOfEachLevel) {
    std::map<int, double> uniform, level2, level3;
    for (int n = 1; n <= 9; ++n) {
        uniform[n] = 1.0 / 9;
        level2[n] = 0.35 / 9 + (n == 5 ? 0.35 : n % 2 == 1 ? 0.075 : 0.0);
    }
    for (int n : {1, 3, 5, 7, 9}) level3[n] = 0.2;
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel1(Board{}, 1, r);
                       }),
                       uniform, kTolerance);
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel2(Board{}, 1, 1, r);
                       }),
                       level2, kTolerance);
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel3(Board{}, 1, 1, r);
                       }),
                       level3, kTolerance);
}

TEST(Distributions, ExpertOpeningChances) {
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel3(parseBoard("....o....", 1), 1, 2, r);
                       }),
                       {{1, 0.25}, {3, 0.25}, {7, 0.25}, {9, 0.25}}, kTolerance);
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel3(parseBoard("x...o....", 1), 1, 3, r);
                       }),
                       {{6, 0.5}, {9, 0.5}}, kTolerance);
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel3(parseBoard("o...x...o", 1), 1, 4, r);
                       }),
                       {{2, 0.25}, {4, 0.25}, {6, 0.25}, {8, 0.25}}, kTolerance);
}

TEST(Distributions, BeginnersWinHalfAndBlockAQuarterOfTheTime) {
    // Win at 3, block at 6, five empty cells for the random quarter.
    std::map<int, double> expected{{3, 0.5 + 0.05}, {6, 0.25 + 0.05}};
    for (int n : {7, 8, 9}) expected[n] = 0.05;
    expectDistribution(frequencies(kRuns, [](RandomSource& r) {
                           return chooseCellLevel1(parseBoard("xx.oo....", 1), 1, r);
                       }),
                       expected, kTolerance);
}

TEST(Distributions, GevorderdenPrefersItsOwnRowsAndColumns) {
    // The computer in 1, the opponent in 5, move 3: no win, block or fork;
    // G = {2, 3, 4, 7} shares row 1 or column 1; E has seven cells.
    const Board b = parseBoard("x...o....", 1);
    const double g = 4.0 / 9, empty = 7;
    const double inG = 1.0 / 9 + (1 - g) / 9 + (1 - g) * (1 - g) / empty;
    const double outside = (1 - g) * (1 - g) / empty;
    std::map<int, double> expected;
    for (int n : {2, 3, 4, 7}) expected[n] = inG;
    for (int n : {6, 8, 9}) expected[n] = outside;
    expectDistribution(frequencies(kRuns, [&](RandomSource& r) {
                           return chooseCellLevel2(b, 1, 3, r);
                       }),
                       expected, kTolerance);
    // Without a mark of its own every empty cell is equally likely.
    const Board centre = parseBoard("....o....", 1);
    std::map<int, double> uniform;
    for (int n : {1, 2, 3, 4, 6, 7, 8, 9}) uniform[n] = 1.0 / 8;
    expectDistribution(frequencies(kRuns, [&](RandomSource& r) {
                           return preferredRandomCell(centre, 1, r);
                       }),
                       uniform, kTolerance);
}

// ---- every level on every position that can arise ----

TEST(AllLevels, NeverChooseAnOccupiedCell) {
    SeededRandom random;
    random.seed(99.0);
    int positions = 0;
    for (int code = 0; code < kBoardCodes; ++code) {
        int mine = 0, theirs = 0;
        const Board b = boardFromCode(code, mine, theirs);
        const int turn = mine + theirs + 1;
        if (turn > 9 || (theirs != mine && theirs != mine + 1)) continue;
        ++positions;
        for (int i = 0; i < 8; ++i) {
            for (int cell : {chooseCellLevel1(b, 1, random), chooseCellLevel2(b, 1, turn, random),
                             chooseCellLevel3(b, 1, turn, random)}) {
                ASSERT_GE(cell, 1);
                ASSERT_LE(cell, 9);
                ASSERT_TRUE(cellEmpty(b, cell)) << "position " << code << " cell " << cell;
            }
        }
    }
    EXPECT_GT(positions, 5000);
}

}  // namespace
}  // namespace mk
