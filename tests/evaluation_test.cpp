/*
 * Plays the end of a round through evaluateRound and checks the flashing, the score, the tones,
 * the messages and the ticks they take. prepareBoard sets up the game state and the matching
 * screen without playing any moves. evaluateRound returns when the round is settled, so whatever
 * types keys or looks at the screen halfway must be hooked to the console's ticks before the call.
 * Times are counted from `start`, read just before it. Several tests run twice, since the
 * monochrome screen and the 40-column colour screen have different layouts.
 */
#include <gtest/gtest.h>

#include <array>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "match/match.hpp"
#include "support/key_feeder.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::countTones;
using test::hasText;
using test::TestGame;
using Picture = std::array<const char*, 3>;

// Round 1 (player 1 holds "X") with the board of `picture` ("X", "O" or
// "."), drawn on the game screen, after `mover`'s move on `turn`.
void prepareBoard(TestGame& t, Picture picture, int mover, int turn,
                  const std::string& name1 = "Anna", const std::string& name2 = "Bob") {
    // The game must be started first: the names, symbols and board below are written over the
    // state that this sets up.
    t.start();
    GameState& s = t.state();
    s.playerName[1] = name1;
    s.playerName[2] = name2;
    s.roundNumber = 1;
    s.playerSymbol[1] = "X";
    s.playerSymbol[2] = "O";
    // The width has to be set before the screen is drawn, as a change of width clears the display.
    if (!s.monochrome()) t.con.setTextMode(40);
    drawGameScreen(t.game);
    t.con.setColours(15, 4);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            // The picture counts from 0, the board from 1. A mark becomes the number of the player
            // who holds it: X is 1, O is 2, and an empty cell is 0.
            const char m = picture[r - 1][c - 1];
            s.board[r][c] = m == 'X' ? 1 : m == 'O' ? 2 : 0;
            if (m != '.') t.con.writeAt(cellScreenRow(r), cellScreenColumn(s, c), std::string(1, m));
        }
    s.currentPlayer = static_cast<std::int16_t>(mover);
    s.turnNumber = static_cast<std::int16_t>(turn);
    // Drops the tones recorded so far, so that a test finds those of evaluateRound alone.
    t.con.clearTones();
}

// The cells framed on the screen, as a picture of "#" and ".".
std::array<std::string, 3> framedCells(const Console& con, const GameState& s) {
    // A cell counts as framed when the top left corner of its frame is on the screen; the other
    // sides are not looked at.
    std::array<std::string, 3> out;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            out[r - 1] += test::textAt(con, cellFrameTop(r), cellFrameLeft(s, c), 1) == "╔" ? '#' : '.';
    return out;
}

// The search goes through rows, then columns, then the diagonal from the top left, then the other.
// The last four boards hold two full lines each, and the one found first is framed.
TEST(Evaluation, OnlyTheFirstLineFoundFlashes) {
    struct Case {
        const char* what;
        Picture board;
        std::array<std::string, 3> flashed;
    };
    const Case cases[] = {
        {"middle row", {"O.O", "XXX", "O.."}, {"...", "###", "..."}},
        {"right column", {"O.X", "O.X", "..X"}, {"..#", "..#", "..#"}},
        {"diagonal", {"XO.", "OX.", "..X"}, {"#..", ".#.", "..#"}},
        {"other diagonal", {"O.X", "OX.", "X.."}, {"..#", ".#.", "#.."}},
        {"row before diagonal", {"XXX", "OXO", "OOX"}, {"###", "...", "..."}},
        {"column before diagonal", {"XOX", "XXO", "XOO"}, {"#..", "#..", "#.."}},
        {"row before column", {"OOX", "O.X", "XXX"}, {"...", "...", "###"}},
        {"diagonal before the other", {"XOX", "OXO", "XOX"}, {"#..", ".#.", "..#"}},
    };
    for (bool mono : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (mono ? " mono" : " colour"));
            TestGame t(mono);
            // Turn 9 would be a draw if no line were found, so these cases also show that a line
            // on the last move wins. With two computers no key has to be typed.
            prepareBoard(t, k.board, 1, 9, "COMPUTER", "COMPUTER");
            std::array<std::string, 3> seen;
            const long start = t.con.now();
            t.con.onTick([&](HeadlessConsole& c) {
                // The frames blink, and the first tick of a pass shows them. A look at start + 2
                // would find them gone.
                if (c.now() == start + 1) seen = framedCells(c, t.state());
            });
            evaluateRound(t.game);
            EXPECT_EQ(t.state().roundWinner, 1);
            // One point, also where the mover has two full lines.
            EXPECT_EQ(t.state().score[1], 1.0f);
            EXPECT_EQ(t.state().score[2], 0.0f);
            EXPECT_FALSE(test::onScreen(t.con, "Gelijkspel!"));
            EXPECT_EQ(seen, k.flashed);
        }
}

// Player 2 has the top row, but player 1 moved last and has no line. As turn 6 is not the last
// either, the round goes on without a winner.
TEST(Evaluation, OnlyTheMoversLinesCount) {
    TestGame t;
    prepareBoard(t, {"OOO", "XX.", "X.."}, 1, 6);
    const long start = t.con.now();
    evaluateRound(t.game);
    EXPECT_EQ(t.state().roundWinner, 0);
    EXPECT_EQ(t.con.now(), start);  // nothing shown, nothing waited for
    EXPECT_TRUE(t.con.tones().empty());
    EXPECT_EQ(t.state().score[2], 0.0f);
}

TEST(Evaluation, AWinIsAnnouncedFlashedAndScoredHalfway) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        TestGame t(mono);
        prepareBoard(t, {"O.X", "OX.", "X.."}, 1, 5, "ABCDEFGH", "Bob");
        const long start = t.con.now();
        // The distance between the two layouts differs by part of the screen: player 1's panel
        // lies 10 columns further right in monochrome, the messages 20 and this cell's frame 22.
        const int scoreCol = mono ? 11 : 1;
        const int symCol = mono ? 14 : 4;
        // 0 means not seen yet. The checks below store a tick just once, so later ticks cannot
        // overwrite the first sighting.
        long scoreTick = 0, promptTick = 0;
        test::KeyFeeder feeder(t.con);
        // Keys typed during the flashing are eaten by its checks.
        t.con.keysAt(start + 5, {Key("a"), Key("b")}, 10);
        feeder.when("Druk op een toets", {Key(" ")});
        feeder.also([&](HeadlessConsole& c) {
            const long tick = c.now() - start;
            if (tick == 1) {
                // The name and symbol are centred in 20 columns: "ABCDEFGH (X)" takes 12, which
                // leaves 4 spaces on each side.
                EXPECT_TRUE(hasText(c, 20, mono ? 30 : 10, "    ABCDEFGH (X)    ", 15, 0));
                EXPECT_TRUE(hasText(c, 21, mono ? 33 : 13, "heeft gewonnen!", 15, 0));
                EXPECT_TRUE(hasText(c, 7, mono ? 46 : 24, "╔═══╗", 15, 4));
                // The winner's symbol blinks against the frames: it is blank while they are shown
                // and back while they are gone.
                EXPECT_TRUE(hasText(c, 9, symCol, " ", 15, 0));
            }
            if (tick == 2) {
                EXPECT_TRUE(hasText(c, 7, mono ? 46 : 24, "     ", 15, 4));
                EXPECT_TRUE(hasText(c, 9, symCol, "X", 15, 0));
            }
            if (!scoreTick && test::textAt(c, 15, scoreCol, 5) == "  1.0") scoreTick = tick;
            if (!promptTick && test::onScreen(c, "Druk op een toets")) {
                promptTick = tick;
                EXPECT_TRUE(hasText(c, 25, mono ? 32 : 12, "Druk op een toets", 31, 0));
                // By now the symbol has returned from bright white to the grey of the panel.
                EXPECT_TRUE(hasText(c, 9, symCol, "X", 7, 0));
            }
        });
        evaluateRound(t.game);
        EXPECT_EQ(scoreTick, 21);   // added after pass 10 of 20, two ticks each
        EXPECT_EQ(promptTick, 41);  // the first poll after the 40 ticks of flashing
        EXPECT_EQ(feeder.stepsLeft(), 0u);
        EXPECT_EQ(t.state().roundWinner, 1);
        EXPECT_EQ(t.state().score[1], 1.0f);
        // The fanfare: 20 tones queued at once when the win is announced.
        ASSERT_EQ(t.con.tones().size(), 20u);
        // The 20 tones fit in the queue of 32, so queuing them takes no time and each carries the
        // tick `start`. Together they last 20 * 2 = 40 ticks, as long as the flashing.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(t.con.tones()[i], (ToneRecord{start, i % 2 ? 1000.0 : 750.0, 2}));
        const int msg = mono ? 31 : 11;
        for (int row : {20, 21, 25}) EXPECT_TRUE(hasText(t.con, row, msg, std::string(20, ' '), 15, 0));
        EXPECT_TRUE(hasText(t.con, 9, symCol, "X", 7, 0));
        EXPECT_FALSE(test::onScreen(t.con, "╔"));
    }
}

// The board is full and neither player has a line. The round has no winner, and both scores go
// from 0 to 0.5.
TEST(Evaluation, ADrawGivesHalfAPointEach) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        TestGame t(mono);
        prepareBoard(t, {"XOX", "XOO", "OXX"}, 1, 9);
        const long start = t.con.now();
        long scoreTick = 0, promptTick = 0;
        test::KeyFeeder feeder(t.con);
        feeder.when("Druk op een toets", {Key(" ")});
        feeder.also([&](HeadlessConsole& c) {
            const long tick = c.now() - start;
            if (!scoreTick && test::textAt(c, 15, mono ? 63 : 33, 5) == "  0.5") scoreTick = tick;
            if (!promptTick && test::onScreen(c, "Druk op een toets")) {
                promptTick = tick;
                EXPECT_TRUE(test::matchesFixture(c, mono ? "draw_mono" : "draw_colour"));
                EXPECT_TRUE(hasText(c, 21, mono ? 35 : 15, "Gelijkspel!", 15, 0));
                EXPECT_TRUE(hasText(c, 15, mono ? 11 : 1, "  0.5", 7, 0));
            }
        });
        evaluateRound(t.game);
        // Half a second is 9 ticks, so the two pauses end at tick 18. That is when the watcher
        // first finds the score, not the moment of printing.
        EXPECT_EQ(scoreTick, 18);   // printed between the two half seconds
        EXPECT_EQ(promptTick, 19);  // the first poll after them
        EXPECT_EQ(t.state().roundWinner, 0);
        EXPECT_EQ(t.state().score[1], 0.5f);
        EXPECT_EQ(t.state().score[2], 0.5f);
        ASSERT_EQ(t.con.tones().size(), 10u);
        // 30000 Hz lies above human hearing, so the odd tones work as gaps between the beeps of
        // 500 Hz.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(t.con.tones()[i], (ToneRecord{start, i % 2 ? 30000.0 : 500.0, 2}));
        const int msg = mono ? 31 : 11;
        // Row 20 is left out here: it carries the winner's name, and a draw has none.
        for (int row : {21, 25}) EXPECT_TRUE(hasText(t.con, row, msg, std::string(20, ' '), 15, 0));
    }
}

TEST(Evaluation, TwoComputersNeedNoKey) {
    struct Case {
        Picture board;
        int turn;
        // The number of ticks from the call to the return. The win takes 20 passes of 2 ticks and
        // then 9, so 49; the draw takes 3 * 9 = 27. The last half second stands in for the wait
        // for a key.
        long ticks;
    };
    // A win: 40 ticks of flashing and half a second; a draw: three half
    // seconds.
    const Case cases[] = {{{"XXX", "OO.", "..."}, 5, 49}, {{"XOX", "XOO", "OXX"}, 9, 27}};
    for (const Case& k : cases) {
        TestGame t;
        prepareBoard(t, k.board, 1, k.turn, "COMPUTER", "COMPUTER");
        const long start = t.con.now();
        evaluateRound(t.game);
        EXPECT_EQ(t.con.now() - start, k.ticks);
        // The sum fits both cases: 1 + 0 for the win, 0.5 + 0.5 for the draw.
        EXPECT_EQ(t.state().score[1] + t.state().score[2], 1.0f);
        EXPECT_FALSE(test::onScreen(t.con, "Druk op een toets"));
        EXPECT_TRUE(hasText(t.con, 21, 11, std::string(20, ' '), 15, 0));
        if (k.turn < 9) {
            EXPECT_TRUE(hasText(t.con, 20, 11, std::string(20, ' '), 15, 0));
        }
    }
}

TEST(Evaluation, EscapeDuringTheFlashAndNoAddsThePointOnce) {
    TestGame t;
    prepareBoard(t, {"XXX", "OO.", "..."}, 1, 5);
    const long start = t.con.now();
    test::KeyFeeder feeder(t.con);
    // Pass 3 starts at tick 4, just before this key, and pass 4 at tick 6.
    t.con.keyAt(start + 5, keys::escape);  // read by the check of pass 4
    feeder.when("Spel afbreken?", {Key("N")});
    feeder.when("Druk op een toets", {Key(" ")});
    long promptTick = 0;
    feeder.also([&](HeadlessConsole& c) {
        if (!promptTick && test::onScreen(c, "Druk op een toets")) promptTick = c.now() - start;
    });
    evaluateRound(t.game);
    EXPECT_EQ(feeder.stepsLeft(), 0u);
    // Without the dialog the prompt is first seen at tick 41, as in the test of a plain win.
    EXPECT_EQ(promptTick, 42);  // one tick more for the dialog
    // The Escape comes before the point is added after pass 10. Going on after the "N" must
    // neither skip that point nor add it twice.
    EXPECT_EQ(t.state().score[1], 1.0f);
    EXPECT_TRUE(hasText(t.con, 15, 1, "  1.0", 7, 0));
}

TEST(Evaluation, EscapeAtThePromptAndNoKeepsItBlinkingAndWaiting) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        TestGame t(mono);
        prepareBoard(t, {"XOX", "XOO", "OXX"}, 1, 9);
        test::KeyFeeder feeder(t.con);
        // The feeder takes its steps in order, so the prompt can be named twice: the first time it
        // gets an Escape, and after the dialog an ordinary key.
        feeder.when("Druk op een toets", {keys::escape});
        feeder.when("Spel afbreken?", {Key("n")});
        bool checked = false;
        feeder.when("Druk op een toets", {Key("x")});
        feeder.also([&](HeadlessConsole& c) {
            // No steps left means that the "x" has been typed but not yet read, so the prompt
            // still stands as the dialog left it.
            if (feeder.stepsLeft() == 0 && !checked) {
                checked = true;
                EXPECT_FALSE(test::onScreen(c, "Spel afbreken?"));
                EXPECT_TRUE(hasText(c, 25, mono ? 32 : 12, "Druk op een toets", 31, 0));
                // The dialog prints in its own way, but must hand back the colours that were in
                // force before it, white on black.
                EXPECT_EQ(c.foreground(), 15);
                EXPECT_EQ(c.background(), 0);
                EXPECT_TRUE(hasText(c, 25, mono ? 79 : 39, " ", 7, 0));  // the probe cell
            }
        });
        evaluateRound(t.game);
        EXPECT_TRUE(checked);
        // Half a point, not a whole one: coming back from the dialog does not score the draw
        // again.
        EXPECT_EQ(t.state().score[1], 0.5f);
        EXPECT_FALSE(test::onScreen(t.con, "Druk op een toets"));
    }
}

TEST(Evaluation, WaitForKeyWithAbort) {
    TestGame t;
    prepareBoard(t, {"...", "...", "..."}, 1, 1);
    const long start = t.con.now();
    // Typed before: thrown away, but the Escape opens the dialog.
    t.con.press({Key("a"), keys::escape, Key("b")});
    // Answers the first dialog. The "b" typed before it must neither count as an answer nor end
    // the wait.
    t.con.keyAt(start + 1, Key("N"));
    // An Escape while waiting is no key: another is needed.
    t.con.keyAt(start + 4, keys::escape);
    t.con.keyAt(start + 6, Key("n"));
    t.con.keyAt(start + 9, Key("z"));
    int dialogs = 0;
    bool shown = false;
    t.con.onTick([&](HeadlessConsole& c) {
        const bool now = test::onScreen(c, "Spel afbreken?");
        // Counts the moments at which the dialog appears, so one that stays up for several ticks
        // counts once.
        dialogs += now && !shown;
        shown = now;
    });
    waitForKeyWithAbort(t.game);
    // The dialogs end at ticks 1 and 6, answered with a capital and a small letter. The wait
    // itself ends with the "z" at tick 9.
    EXPECT_EQ(t.con.now() - start, 9);
    EXPECT_EQ(t.con.keysLeft(), 0u);
    EXPECT_EQ(dialogs, 2);
}

}  // namespace
}  // namespace mk
