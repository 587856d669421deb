/*
 * Checks the ranking screen that showResults puts up after a match, on a colour console of 40
 * columns and a monochrome one of 80. The tests let prepareResults fill in a finished match and
 * draw the game screen, then schedule keys on the simulated clock and call showResults, which
 * returns once a key answers its prompt. Since the call blocks, those keys have to be queued
 * beforehand or supplied by a KeyFeeder that watches the screen. Afterwards the tests read the
 * text and colours left on the console, the clock, or the exception thrown.
 */
#include <gtest/gtest.h>

#include "board_ui/board_ui.hpp"
#include "game/text.hpp"
#include "match/match.hpp"
#include "support/key_feeder.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasColours;
using test::hasText;
using test::TestGame;

// The game screen after the last round of a match between Anna and Bob.
void prepareResults(TestGame& t, int rounds, float score1, float score2,
                    const std::string& name2 = "Bob") {
    t.start();
    GameState& s = t.state();
    s.playerName[1] = "Anna";
    s.playerName[2] = name2;
    s.level = 1;
    // Round number equal to round count makes this the last round. The symbols follow from its
    // parity: Anna has X after 1 round and O after 10 or 100.
    s.roundsPerMatch = static_cast<std::int16_t>(rounds);
    s.roundNumber = static_cast<std::int16_t>(rounds);
    s.playerSymbol[1] = rounds % 2 ? "X" : "O";
    s.playerSymbol[2] = rounds % 2 ? "O" : "X";
    s.score[1] = score1;
    s.score[2] = score2;
    // The colour game screen is 40 columns wide, while the monochrome one stays at 80, so the mode
    // has to be set before drawing.
    if (!s.monochrome()) t.con.setTextMode(40);
    drawGameScreen(t.game);
}

TEST(Results, RankingAndHeading) {
    struct Case {
        int rounds;
        float score1, score2;
        bool secondFirst;
        const char* heading;
    };
    // Equal scores keep Anna on top, at 0.5 each as well as at 5 each; Bob moves up when his score
    // is strictly higher, even by one point in 100 rounds.
    const Case cases[] = {
        {1, 0, 1, true, "Uitslag na 1 ronde:"},
        {1, 0.5, 0.5, false, "Uitslag na 1 ronde:"},
        {10, 5, 5, false, "Uitslag na 10 ronden:"},
        {10, 6.5, 3.5, false, "Uitslag na 10 ronden:"},
        {100, 49.5, 50.5, true, "Uitslag na 100 ronden:"},
    };
    for (bool mono : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.heading) + (mono ? " mono" : " colour"));
            TestGame t(mono);
            prepareResults(t, k.rounds, k.score1, k.score2);
            // One tick ahead, because keys already waiting when showResults starts do not answer
            // the prompt.
            t.con.keyAt(t.con.now() + 1, Key("q"));
            showResults(t.game);
            // The 40-column layout sits centred on 80 columns, hence 20 columns further right: the
            // names start at column 15 in colour and at 35 in monochrome.
            const int shift = mono ? 20 : 0;
            // The heading for one round starts a column further right than the others.
            EXPECT_TRUE(hasText(t.con, 8, (k.rounds == 1 ? 12 : 11) + shift, k.heading, 7, 0));
            EXPECT_TRUE(hasText(t.con, 13, 12 + shift, "1.", 15, 0));
            EXPECT_TRUE(hasText(t.con, 16, 12 + shift, "2.", 15, 0));
            const std::string anna = "Anna", bob = "Bob";
            const std::string scoreA = formatScore(k.score1), scoreB = formatScore(k.score2);
            EXPECT_TRUE(hasText(t.con, 13, 15 + shift, k.secondFirst ? bob : anna, 15, 0));
            EXPECT_TRUE(hasText(t.con, 13, 25 + shift, k.secondFirst ? scoreB : scoreA, 15, 0));
            EXPECT_TRUE(hasText(t.con, 16, 15 + shift, k.secondFirst ? anna : bob, 15, 0));
            EXPECT_TRUE(hasText(t.con, 16, 25 + shift, k.secondFirst ? scoreA : scoreB, 15, 0));
        }
}

TEST(Results, ScreenFixtures) {
    for (bool mono : {false, true}) {
        TestGame t(mono);
        // Mono: a computer played, so the level stays on row 24.
        prepareResults(t, mono ? 10 : 1, mono ? 5 : 0, mono ? 5 : 1, mono ? "COMPUTER" : "Bob");
        t.con.keyAt(t.con.now() + 1, Key("q"));
        showResults(t.game);
        EXPECT_TRUE(test::matchesFixture(t.con, mono ? "results_mono" : "results_colour"));
        // Title bar and bottom bar stand; the round number is gone.
        EXPECT_TRUE(hasText(t.con, 2, 2, "MOLVELDERSKAMPIOENTJE", mono ? 7 : 0, mono ? 0 : 7));
        // A row of blanks shows up in its background alone, so this proves that the round number
        // was wiped and the bar's colour kept.
        EXPECT_TRUE(hasText(t.con, 3, 1, std::string(mono ? 79 : 39, ' '), 0, mono ? 7 : 2));
        EXPECT_TRUE(hasText(t.con, 25, mono ? 32 : 12, "Druk op een toets", 31, 0));
        if (mono) {
            EXPECT_TRUE(hasText(t.con, 24, 32, "Niveau: Beginners", 0, 7));
            for (int row = 4; row <= 23; ++row) {
                EXPECT_TRUE(hasText(t.con, row, 1, "░", 7, 0));
                EXPECT_TRUE(hasText(t.con, row, 79, "░", 7, 0));
            }
        }
    }
}

TEST(Results, OnlyAKeyAfterThePromptEndsIt) {
    TestGame t;
    prepareResults(t, 1, 1, 0);
    // The clock is read before the call so that the wait can be measured: ending at exactly start
    // + 7 shows that none of the three early keys ended the screen.
    const long start = t.con.now();
    // Typed while the game ended and the screen was drawn: one is eaten by
    // the check, the rest by the drain. Escape at the prompt just ends it.
    t.con.press({Key("a"), Key("b"), keys::enter});
    t.con.keyAt(start + 7, keys::escape);
    showResults(t.game);
    EXPECT_EQ(t.con.now() - start, 7);
    EXPECT_FALSE(test::onScreen(t.con, "Spel afbreken?"));
    EXPECT_TRUE(test::onScreen(t.con, "Uitslag na 1 ronde:"));
}

TEST(Results, EscapeBeforeTheScreenOpensTheDialog) {
    // N goes on to the results, J gives up the match with an exception.
    for (const Key answer : {Key("N"), Key("J")}) {
        TestGame t;
        prepareResults(t, 1, 1, 0);
        test::KeyFeeder feeder(t.con);
        t.con.press({keys::escape});
        bool overGameScreen = false;
        feeder.when("Spel afbreken?", {answer});
        // Runs alongside the scripted steps and notes what lies behind the dialog: the round
        // number must still be there and the results must not.
        feeder.also([&](HeadlessConsole& c) {
            if (test::onScreen(c, "Spel afbreken?"))
                overGameScreen = test::onScreen(c, "Ronde: 1") && !test::onScreen(c, "Uitslag");
        });
        if (answer == "J") {
            EXPECT_THROW(test::asInTheMainLoop(t.game, [&] { showResults(t.game); }),
                         AbandonToMainMenu);
            EXPECT_FALSE(test::onScreen(t.con, "Uitslag"));
            EXPECT_EQ(t.con.width(), 80);
        } else {
            // The space is held back until the prompt is visible; queued earlier, it could be
            // thrown away with the other early keys.
            feeder.when("Druk op een toets", {Key(" ")});
            showResults(t.game);
            EXPECT_TRUE(test::onScreen(t.con, "Uitslag na 1 ronde:"));
        }
        EXPECT_TRUE(overGameScreen);
        // No steps left means that each awaited text did appear and its keys were handed over.
        EXPECT_EQ(feeder.stepsLeft(), 0u);
    }
}

}  // namespace
}  // namespace mk
