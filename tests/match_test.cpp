/*
 * Plays two-person matches on a headless console and checks what the players would see, hear and
 * score. A test usually builds a Match, queues its keys on the KeyFeeder, adds an observer with
 * also() and then calls playMatch, which returns or leaves by an exception; one test calls
 * placeMark directly. Observers run while the match is going on, so they copy what they find into
 * locals that the test checks afterwards. The later tests abandon a match at different points and
 * compare the match that follows with one played on a fresh game.
 */
#include <gtest/gtest.h>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "game/text.hpp"
#include "match/match.hpp"
#include "support/key_feeder.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasText;
using test::KeyFeeder;
using test::onScreen;
using test::TestGame;
using Cells = std::initializer_list<std::pair<int, int>>;

// Move sequences by turn, whoever holds "X".
const Cells kColumnOnTheNinthMove = {{1, 1}, {2, 2}, {1, 3}, {1, 2}, {2, 3},
                                     {3, 1}, {3, 2}, {2, 1}, {3, 3}};
// Cells are {row, column}. The ninth move, {1, 1}, completes row 1 and the diagonal through {2, 2}
// and {3, 3} together, so the game has two lines to choose from when it frames the win.
const Cells kRowAndDiagonalAtOnce = {{1, 2}, {3, 2}, {2, 2}, {3, 1}, {1, 3},
                                     {2, 1}, {3, 3}, {2, 3}, {1, 1}};
const Cells kXWinsOnTurnFive = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}};
// "O" completes the diagonal {2, 2}, {1, 3}, {3, 1} with the sixth move. In round 1 that is a win
// for player 2, in an even round for player 1.
const Cells kOWinsOnTurnSix = {{1, 1}, {2, 2}, {1, 2}, {1, 3}, {3, 3}, {3, 1}};
const Cells kDraw = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 3}, {3, 3}};

// A match between two persons as the set-up leaves it, keys fed by script.
struct Match {
    Match(bool mono, int rounds, std::string name1 = "Anna", std::string name2 = "Bob")
        : t(mono), feeder(t.con) {
        t.start();
        t.state().playerName[1] = std::move(name1);
        t.state().playerName[2] = std::move(name2);
        t.state().roundsPerMatch = static_cast<std::int16_t>(rounds);
        t.con.setIdleLimit(500);
    }
    // The feeder is built on t.con, and members are initialised in the order of declaration, so t
    // has to stay above feeder.
    TestGame t;
    KeyFeeder feeder;
};

TEST(Match, TwoRoundsSwapTheMarksAndWinsOnTheNinthMoveCount) {
    Match m(false, 2);
    m.feeder.round(kColumnOnTheNinthMove).round(kRowAndDiagonalAtOnce);
    m.feeder.when("Druk op een toets", {Key(" ")});  // the results screen
    // The flags show that the checks inside the observer were reached. Without them a screen that
    // never appeared would let the test pass with those checks skipped.
    int prompts = 0;
    long winSeen = 0;
    bool drawSeen = false, flashChecked = false, resultsChecked = false, narrow = true;
    m.feeder.also([&](HeadlessConsole& c) {
        const GameState& s = m.t.state();
        narrow &= c.width() == 40;
        drawSeen |= onScreen(c, "Gelijkspel!");
        // prompts holds the last round already checked, so the opening screen is examined once per
        // round although the prompt stays up for many ticks.
        if (onScreen(c, "Geef Uw zet") && s.turnNumber == 1 && prompts < s.roundNumber) {
            prompts = s.roundNumber;
            if (s.roundNumber == 1) {
                EXPECT_TRUE(hasText(c, 20, 12, "    Anna (X)    ", 15, 0));
                EXPECT_TRUE(hasText(c, 9, 36, "O", 7, 0));
            } else {
                // Round 2: Bob holds "X" and starts; Anna's ninth move won round 1.
                EXPECT_TRUE(hasText(c, 20, 13, "    Bob (X)    ", 15, 0));
                EXPECT_TRUE(hasText(c, 9, 4, "O", 7, 0));
                EXPECT_TRUE(hasText(c, 3, 16, "Ronde: 2    ", 0, 2));
                EXPECT_TRUE(hasText(c, 15, 1, "  1.0", 7, 0));
                EXPECT_TRUE(hasText(c, 15, 33, "  0.0", 7, 0));
                EXPECT_TRUE(hasText(c, 8, 14, " ", 15, 4));  // the board redrawn empty
            }
        }
        if (s.roundNumber == 2 && onScreen(c, "heeft gewonnen!")) {
            if (!winSeen) winSeen = c.now();
            // Time is counted from the first tick on which the win text was seen. Pass 11 starts
            // after ten passes, and at 2 ticks each that makes 20.
            if (c.now() == winSeen + 20) {
                // Pass 11 of the flash: only the row is framed, the point
                // of pass 10 is on the screen.
                flashChecked = true;
                EXPECT_TRUE(test::matchesFixture(c, "win_flash_colour"));
                EXPECT_TRUE(hasText(c, 20, 13, "    Bob (X)    ", 15, 0));
                EXPECT_TRUE(hasText(c, 15, 33, "  1.0", 7, 0));
                EXPECT_EQ(test::textAt(c, 11, 18, 5), "     ");  // no frame on the diagonal
            }
        }
        if (onScreen(c, "Uitslag") && !resultsChecked) {
            resultsChecked = true;
            EXPECT_TRUE(hasText(c, 8, 11, "Uitslag na 2 ronden:", 7, 0));
            EXPECT_TRUE(hasText(c, 13, 15, "Anna", 15, 0));  // equal scores: player 1 first
            EXPECT_TRUE(hasText(c, 16, 15, "Bob", 15, 0));
        }
    });
    playMatch(m.t.game);
    EXPECT_EQ(m.feeder.stepsLeft(), 0u);
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(flashChecked);
    EXPECT_TRUE(resultsChecked);
    EXPECT_FALSE(drawSeen);
    EXPECT_TRUE(narrow);
    const GameState& s = m.t.state();
    EXPECT_EQ(s.score[1], 1.0f);
    EXPECT_EQ(s.score[2], 1.0f);
    // Round 2's board: Bob's "X" in his first cell and the winning one.
    EXPECT_EQ(s.board[1][2], 2);
    // The board stores the player's number, not the mark: Bob's cells hold 2 in this round
    // although he plays "X".
    EXPECT_EQ(s.board[1][1], 2);
    EXPECT_EQ(s.board[3][2], 1);
    // The match ends on a cleared 80-column screen.
    EXPECT_EQ(m.t.con.width(), 80);
    EXPECT_EQ(test::rowText(m.t.con, 8), std::string(80, ' '));
}

TEST(Match, TenRoundsAddUpToTen) {
    Match m(true, 10, "Anna", "COMPUTE");
    // The marks swap each round, so player 1 has "X" in odd rounds and "O" in even ones. Anna wins
    // rounds 1, 4, 7, 9 and 10, Bob's side wins 2 and 5, and 3, 6 and 8 are draws at half a point
    // each: 5 + 1.5 = 6.5 against 2 + 1.5 = 3.5.
    const Cells* rounds[] = {&kXWinsOnTurnFive, &kXWinsOnTurnFive, &kDraw,
                             &kOWinsOnTurnSix,  &kOWinsOnTurnSix,  &kDraw,
                             &kXWinsOnTurnFive, &kDraw,            &kXWinsOnTurnFive,
                             &kOWinsOnTurnSix};
    for (const Cells* r : rounds) m.feeder.round(*r);
    m.feeder.when("Druk op een toets", {Key(" ")});
    int decided = 0;
    bool results = false;
    m.feeder.also([&](HeadlessConsole& c) {
        const GameState& s = m.t.state();
        // The results screen carries the same key prompt as the end of a round, so it has to be
        // recognised first.
        if (onScreen(c, "Uitslag")) {
            if (!results) {
                results = true;
                EXPECT_TRUE(hasText(c, 8, 31, "Uitslag na 10 ronden:", 7, 0));
                EXPECT_TRUE(hasText(c, 13, 35, "Anna", 15, 0));
                EXPECT_TRUE(hasText(c, 13, 45, "  6.5", 15, 0));
                EXPECT_TRUE(hasText(c, 16, 35, "COMPUTE", 15, 0));
                EXPECT_TRUE(hasText(c, 16, 45, "  3.5", 15, 0));
            }
        } else if (onScreen(c, "Druk op een toets") && decided < s.roundNumber) {
            decided = s.roundNumber;
            // A win gives one point and a draw two halves, so after round n the scores add up to
            // n. Halves are exact in a float, which allows the plain comparison.
            EXPECT_EQ(s.score[1] + s.score[2], s.roundNumber);
            EXPECT_TRUE(hasText(c, 3, 36, "Ronde:" + formatPlain(s.roundNumber), 0, 7));
            EXPECT_EQ(c.width(), 80);
        }
    });
    playMatch(m.t.game);
    EXPECT_EQ(m.feeder.stepsLeft(), 0u);
    EXPECT_EQ(decided, 10);
    EXPECT_TRUE(results);
    EXPECT_EQ(m.t.state().score[1], 6.5f);
    EXPECT_EQ(m.t.state().score[2], 3.5f);
}

TEST(Match, PlaceMarkShowsRecordsAndPausesWithChecks) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        TestGame t(mono);
        t.start();
        GameState& s = t.state();
        // In colour the game is played on 40 columns, in mono on 80. The game screen is centred
        // there, which moves it 20 columns to the right: the mark below is at column 20 or 40.
        if (!mono) t.con.setTextMode(40);
        s.playerSymbol[1] = "O";
        s.playerSymbol[2] = "X";
        s.currentPlayer = 2;
        s.moveRow = 3;
        s.moveColumn = 2;
        const long start = t.con.now();
        // An Escape in the second quarter second is seen at its end.
        t.con.keyAt(start + 7, keys::escape);
        t.con.keyAt(start + 11, Key("N"));
        long dialogAt = 0;
        t.con.onTick([&](HeadlessConsole& c) {
            if (!dialogAt && onScreen(c, "Spel afbreken?")) dialogAt = c.now() - start;
        });
        placeMark(t.game);
        EXPECT_EQ(dialogAt, 11);  // opened at tick 10, seen on the next tick
        // The Escape waits from tick 7 to the check at tick 10, the "N" arrives at 11, and ten
        // more ticks follow. The dialog thus adds its one tick to a pause of 20 and does not
        // shorten it.
        EXPECT_EQ(t.con.now() - start, 21);
        EXPECT_EQ(s.board[3][2], 2);
        EXPECT_TRUE(hasText(t.con, 16, mono ? 40 : 20, "X", 15, 4));
    }
}

TEST(Match, EscapeRightAfterAMoveComesBeforeTheMark) {
    Match m(false, 1);
    m.feeder.when("Geef Uw zet", {keys::down});
    // Both keys are queued together, so the Escape is already waiting when Enter confirms the move
    // to row 2, column 1.
    m.feeder.when("Geef Uw zet", {keys::enter, keys::escape});
    bool markAbsent = false;
    m.feeder.when("Spel afbreken?", {Key("N")});
    m.feeder.also([&](HeadlessConsole& c) {
        if (onScreen(c, "Spel afbreken?"))
            markAbsent = m.t.state().board[2][1] == 0 && test::textAt(c, 12, 14, 1) == " ";
    });
    EXPECT_THROW(playMatch(m.t.game), OutOfInput);  // waits for the next move
    EXPECT_TRUE(markAbsent);
    EXPECT_EQ(m.t.state().board[2][1], 1);  // placed after "N"
    EXPECT_EQ(m.t.state().turnNumber, 2);
}

// Where a match is abandoned with "J".
enum class AbandonAt { move, flash, resultsCheck };

// Queues the keys up to the chosen point, then Escape and the "J" that confirms. Steps are only
// added, so several calls in a row script several matches.
void scriptAbandon(KeyFeeder& feeder, AbandonAt where) {
    switch (where) {
        case AbandonAt::move:
            feeder.moves({{2, 2}, {1, 1}});
            feeder.when("Geef Uw zet", {keys::right});
            feeder.when("Geef Uw zet", {keys::escape});
            break;
        case AbandonAt::flash:
            feeder.moves(kXWinsOnTurnFive);
            feeder.when("heeft gewonnen!", {keys::escape});
            break;
        case AbandonAt::resultsCheck:
            feeder.moves(kXWinsOnTurnFive);
            // The space answers the prompt at the end of the round; the Escape right behind it is
            // found before the results are drawn.
            feeder.when("Druk op een toets", {Key(" "), keys::escape});
            break;
    }
    feeder.when("Spel afbreken?", {Key("J")});
}

TEST(Match, YesAbandonsFromAMoveTheFlashAndTheResultsCheck) {
    for (bool mono : {false, true})
        for (AbandonAt where : {AbandonAt::move, AbandonAt::flash, AbandonAt::resultsCheck}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(where)) + (mono ? " mono" : " colour"));
            Match m(mono, 1);
            scriptAbandon(m.feeder, where);
            bool resultsSeen = false;
            // The title screen has replaced the dialog by the time playMatch is left, so the row
            // is copied while the dialog is open.
            std::string underDialog;
            m.feeder.also([&](HeadlessConsole& c) {
                resultsSeen |= onScreen(c, "Uitslag");
                if (onScreen(c, "Spel afbreken?")) underDialog = test::rowText(c, 3);
            });
            EXPECT_THROW(test::asInTheMainLoop(m.t.game, [&] { playMatch(m.t.game); }),
                         AbandonToMainMenu);
            EXPECT_EQ(m.feeder.stepsLeft(), 0u);
            EXPECT_FALSE(resultsSeen);
            EXPECT_NE(underDialog.find("Ronde: 1"), std::string::npos);  // over the game screen
            EXPECT_EQ(m.t.con.width(), 80);
            EXPECT_TRUE(test::matchesFixture(m.t.con, mono ? "title_mono" : "title_colour"));
            const GameState& s = m.t.state();
            if (where == AbandonAt::move) {
                // The third move was never placed.
                EXPECT_EQ(s.board[1][2], 0);
                EXPECT_EQ(s.turnNumber, 3);
            }
            if (where == AbandonAt::flash) {
                // The point is only added in pass 10 of the flash, and this Escape comes earlier,
                // so the win is not yet in the score.
                EXPECT_EQ(s.score[1], 0.0f);  // before pass 10
            }
        }
}

TEST(Match, AbandoningDuringTheFanfareStopsItsTones) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        Match m(mono, 1);
        scriptAbandon(m.feeder, AbandonAt::flash);
        EXPECT_THROW(test::asInTheMainLoop(m.t.game, [&] { playMatch(m.t.game); }),
                     AbandonToMainMenu);
        // Ten tones on record prove that there was something to stop; otherwise the queue check
        // below would mean nothing.
        EXPECT_EQ(test::countTones(m.t.con, 750, 2), 10);  // the fanfare was queued
        // and is gone: 32 tones fit in the queue without waiting for room.
        const long before = m.t.con.now();
        // A fanfare tone left behind would take up a place, and the loop would have to wait,
        // moving the clock.
        for (int i = 0; i < 32; ++i) m.t.con.tone(440, 10);
        EXPECT_EQ(m.t.con.now(), before);
    }
}

// The screen at the first prompt and at the results of a one-round match
// that player 2 wins, with the tones relative to the match start.
struct CleanMatch {
    std::string firstPrompt, results;
    std::vector<ToneRecord> tones;
};

void scriptCleanMatch(KeyFeeder& feeder) {
    feeder.round(kOWinsOnTurnSix);
    feeder.when("Druk op een toets", {Key(" ")});
}

CleanMatch playCleanMatch(Match& m) {
    CleanMatch out;
    const long start = m.t.con.now();
    // The console keeps the tones of earlier matches too, so only those from this index on belong
    // to this match.
    const std::size_t tonesBefore = m.t.con.tones().size();
    m.feeder.also([&](HeadlessConsole& c) {
        if (out.firstPrompt.empty() && onScreen(c, "Geef Uw zet"))
            out.firstPrompt = test::renderScreen(c);
        // Both texts are required because the key prompt also appears at the end of the round,
        // before the results.
        if (out.results.empty() && onScreen(c, "Uitslag") && onScreen(c, "Druk op een toets"))
            out.results = test::renderScreen(c);
    });
    playMatch(m.t.game);
    for (std::size_t i = tonesBefore; i < m.t.con.tones().size(); ++i) {
        ToneRecord r = m.t.con.tones()[i];
        // Ticks are made relative to the start, so that a match played later on the same console
        // can equal one played first.
        r.tick -= start;
        out.tones.push_back(r);
    }
    return out;
}

TEST(Match, AbandonedMatchesLeaveNothingBehind) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        Match fresh(mono, 1);
        scriptCleanMatch(fresh.feeder);
        const CleanMatch expected = playCleanMatch(fresh);
        ASSERT_FALSE(expected.results.empty());
        EXPECT_NE(expected.results.find("1. Bob"), std::string::npos);

        Match m(mono, 1);
        // The scripts are queued in the order in which the matches will use them: four abandoned,
        // then the clean one. Each point of abandoning is covered, and the move case comes twice,
        // after the flash and last before the clean match.
        for (AbandonAt where : {AbandonAt::flash, AbandonAt::move, AbandonAt::resultsCheck,
                                AbandonAt::move})
            scriptAbandon(m.feeder, where);
        scriptCleanMatch(m.feeder);
        for (int i = 0; i < 4; ++i)
            EXPECT_THROW(test::asInTheMainLoop(m.t.game, [&] { playMatch(m.t.game); }),
                         AbandonToMainMenu);
        const CleanMatch after = playCleanMatch(m);
        EXPECT_EQ(m.feeder.stepsLeft(), 0u);
        EXPECT_EQ(after.firstPrompt, expected.firstPrompt);
        EXPECT_EQ(after.results, expected.results);
        EXPECT_EQ(after.tones, expected.tones);
        // Exactly one point: nothing from the abandoned rounds, two of which Anna had won on the
        // board, is carried over.
        EXPECT_EQ(m.t.state().score[2], 1.0f);
        EXPECT_EQ(m.t.con.width(), 80);
    }
}

}  // namespace
}  // namespace mk
