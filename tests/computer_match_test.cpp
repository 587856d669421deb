#include <gtest/gtest.h>

#include "match/match.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::countTones;
using test::hasText;
using test::TestGame;

// A match of the computer against itself, as the set-up leaves it. No key
// is pressed before the results screen, which is left with one key.
struct ComputerMatch {
    ComputerMatch(bool mono, int level, int rounds) : t(mono) {
        t.start();
        GameState& s = t.state();
        s.playerName[1] = "COMPUTER";
        s.playerName[2] = "COMPUTER";
        s.level = static_cast<std::int16_t>(level);
        s.roundsPerMatch = static_cast<std::int16_t>(rounds);
        t.con.setIdleLimit(10'000'000);
    }
    // Calls `watch` on every tick; once the last round is over (the
    // results screen waits) calls `atResults` and presses a key.
    template <class Watch, class AtResults>
    void play(Watch watch, AtResults atResults) {
        bool pressed = false;
        t.con.onTick([&](HeadlessConsole& c) {
            watch(c);
            if (!pressed && t.state().roundNumber > t.state().roundsPerMatch) {
                pressed = true;
                atResults(c);
                c.press({Key(" ")});
            }
        });
        playMatch(t.game);
        EXPECT_TRUE(pressed);
    }
    TestGame t;
};

TEST(ComputerMatch, HundredRoundsOfExpertsAreAllDrawn) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        ComputerMatch m(mono, 3, 100);
        const GameState& s = m.t.state();
        bool moveShown = false;
        m.play(
            [&](HeadlessConsole& c) {
            // The first computer move, one tick into its third flash: the
            // status line, the frame around the mark just drawn, the symbol
            // above the name blank.
            if (!moveShown && c.tones().size() == 2 && c.now() == c.tones()[0].tick + 1) {
                moveShown = true;
                EXPECT_TRUE(test::matchesFixture(c, mono ? "computer_move_mono" : "computer_move_colour"));
                EXPECT_TRUE(hasText(c, 20, mono ? 30 : 10, "    COMPUTER (X)    ", 15, 0));
            }
            },
            [&](HeadlessConsole& c) {
                EXPECT_TRUE(hasText(c, 8, mono ? 31 : 11, "Uitslag na 100 ronden:", 7, 0));
                const int column = mono ? 35 : 15;
                for (int row : {13, 16}) {
                    EXPECT_TRUE(hasText(c, row, column, "COMPUTER", 15, 0));
                    EXPECT_TRUE(hasText(c, row, column + 10, " 50.0", 15, 0));
                }
            });
        EXPECT_TRUE(moveShown);
        // "Experts" never loses, so against itself every round is a draw:
        // nine moves, each shown with its two tones.
        EXPECT_EQ(s.score[1], 50.0f);
        EXPECT_EQ(s.score[2], 50.0f);
        EXPECT_EQ(countTones(m.t.con, 500, 3), 900);
        EXPECT_EQ(countTones(m.t.con, 1000, 3), 900);
        EXPECT_EQ(m.t.con.width(), 80);
        EXPECT_EQ(m.t.con.keysLeft(), 0u);
    }
}

TEST(ComputerMatch, EveryLevelPlaysAHundredRoundsWithoutAKey) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ComputerMatch m(level == 2, level, 100);
        const GameState& s = m.t.state();
        float atResults = -1;
        m.play([](HeadlessConsole&) {},
               [&](HeadlessConsole& c) {
                   EXPECT_TRUE(hasText(c, 8, level == 2 ? 31 : 11, "Uitslag na 100 ronden:", 7, 0));
                   atResults = s.score[1] + s.score[2];
               });
        EXPECT_EQ(atResults, 100.0f);
        EXPECT_EQ(s.score[1] + s.score[2], 100.0f);
        EXPECT_EQ(s.roundNumber, 101);
        // Every move was the computer's, each shown once.
        EXPECT_EQ(countTones(m.t.con, 500, 3), countTones(m.t.con, 1000, 3));
        EXPECT_GE(countTones(m.t.con, 1000, 3), 500);
    }
}

}  // namespace
}  // namespace mk
