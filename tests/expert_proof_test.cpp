#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "computer/rules.hpp"
#include "support/draw_enumerator.hpp"
#include "support/expert_proof.hpp"

namespace mk {
namespace {

using test::DrawEnumerator;

// The enumerator itself: every outcome of every draw form the levels use is
// reached, and loops that refuse draws come out as their accepted values.
TEST(DrawEnumerator, ReachesEveryOutcomeOfEachDrawForm) {
    auto outcomes = [](auto draw) {
        DrawEnumerator e(1);
        std::set<int> seen;
        e.forEachOutcome(draw, [&](int v) { seen.insert(v); });
        return seen;
    };
    EXPECT_EQ(outcomes([](RandomSource& r) { return r.wholeNumber(9); }),
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(outcomes([](RandomSource& r) { return r.wholeNumber(3); }),
              (std::set<int>{1, 2, 3}));
    EXPECT_EQ(outcomes([](RandomSource& r) { return int(r.chance(0.5)); }),
              (std::set<int>{0, 1}));
    EXPECT_EQ(outcomes([](RandomSource& r) { return int(r.chance(0.3)); }),
              (std::set<int>{0, 1}));
}

TEST(DrawEnumerator, LoopsGiveTheirAcceptedValues) {
    DrawEnumerator e(2);
    std::set<int> seen;
    Board empty{};
    e.forEachOutcome([&](RandomSource& r) { return openingCellLevel3(empty, 1, 1, r); },
                     [&](int v) { seen.insert(v); });
    EXPECT_EQ(seen, (std::set<int>{1, 3, 5, 7, 9}));
    // Five accepted first draws, four refused ones each followed by nine
    // second draws of which five are accepted and four cut.
    EXPECT_EQ(e.runs, 5 + 4 * 5);
    EXPECT_EQ(e.cutPaths, 4 * 4);

    Board b{};
    b[1][1] = b[2][2] = b[3][1] = 2;
    b[1][3] = b[3][3] = 1;
    seen.clear();
    e.forEachOutcome([&](RandomSource& r) { return pickRandomEmptyCell(b, r); },
                     [&](int v) { seen.insert(v); });
    EXPECT_EQ(seen, (std::set<int>{2, 4, 6, 8}));
}

// "Experts" never loses: moving first and second, as either player number,
// against every sequence of the opponent's moves and for every outcome of
// its own draws; and it never chooses an occupied cell.
TEST(ExpertProof, NeverLosesAndNeverChoosesAnOccupiedCell) {
    for (int player : {1, 2}) {
        for (bool first : {true, false}) {
            const test::ExpertProofReport r = test::proveExpertNeverLoses(first, player);
            SCOPED_TRACE(std::string(first ? "moving first" : "moving second") + " as player " +
                         std::to_string(player));
            EXPECT_EQ(r.lost, 0);
            EXPECT_EQ(r.occupiedChoices, 0);
            EXPECT_EQ(r.openingsUnderThreat, 0);
            for (const std::string& f : r.failures) ADD_FAILURE() << f;
            EXPECT_GT(r.won + r.drawn, 0);
            std::cout << "[ proof    ] " << (first ? "first " : "second") << " player " << player
                      << ": " << r.positions << " positions, " << r.computerMoves
                      << " computer moves, " << r.ruleRuns << " rule runs (" << r.cutPaths
                      << " cut), games won " << r.won << ", drawn " << r.drawn << ", lost "
                      << r.lost << "\n";
        }
    }
}

// The proof cuts paths of draws after two: the most any rule of "Experts"
// makes without a refused draw (the row and column of the random empty
// cell). A higher limit reaches no further position or game.
TEST(ExpertProof, AHigherDrawLimitReachesNothingMore) {
    for (bool first : {true, false}) {
        const test::ExpertProofReport two = test::proveExpertNeverLoses(first, 1, 2);
        const test::ExpertProofReport three = test::proveExpertNeverLoses(first, 1, 3);
        EXPECT_EQ(two.positions, three.positions);
        EXPECT_EQ(two.computerMoves, three.computerMoves);
        EXPECT_EQ(two.won, three.won);
        EXPECT_EQ(two.drawn, three.drawn);
        EXPECT_EQ(two.mostDraws, 2);
        // A limit of one does lose outcomes: the comparison can tell.
        const test::ExpertProofReport one = test::proveExpertNeverLoses(first, 1, 1);
        EXPECT_LT(one.computerMoves, two.computerMoves);
    }
}

}  // namespace
}  // namespace mk
