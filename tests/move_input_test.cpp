/*
 * Drives readHumanMove on a headless console whose clock counts ticks, and checks the chosen cell,
 * the tones and the screen. A test prepares the game, schedules keys or taps at later ticks, hooks
 * onTick if it must look at the screen during the wait, and only then calls readHumanMove, which
 * returns once a move is accepted. The result lands in moveRow and moveColumn, and the console's
 * tone record tells what was refused, moved or accepted. Input already waiting at the call is
 * drained first, so ordinary keys have to be scheduled after the start.
 */
#include <gtest/gtest.h>

#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "match/match.hpp"
#include "support/key_feeder.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::countTones;
using test::prepareMove;
using test::hasText;
using test::TestGame;

TEST(MoveInput, KeyTable) {
    struct Case {
        const char* what;
        std::vector<Key> keys;  // the last one is the accepted Enter
        // Rows and columns count from 1, with 1, 1 at the top left.
        int row, column;
        // A beep is the tone (200, 2) for a refused key, a click the tone (100, 0.5) for a step of
        // the frame.
        int beeps, clicks;
        bool occupyTopLeft = false;
    };
    // Each step inside the board clicks and each step against the edge beeps: three times down
    // from row 1 gives two clicks, then one beep in row 3. "there and back" visits (2,1), (2,2),
    // (2,3), (1,3), (1,2) and (2,2), hence six clicks.
    const Case cases[] = {
        {"enter at once", {keys::enter}, 1, 1, 0, 0},
        {"up at the top", {keys::up, keys::enter}, 1, 1, 1, 0},
        {"left at the left", {keys::left, keys::enter}, 1, 1, 1, 0},
        {"down to the bottom and past",
         {keys::down, keys::down, keys::down, keys::enter}, 3, 1, 1, 2},
        {"right to the edge and past",
         {keys::right, keys::right, keys::right, keys::enter}, 1, 3, 1, 2},
        {"there and back",
         {keys::down, keys::right, keys::right, keys::up, keys::left, keys::down, keys::enter},
         2, 2, 0, 6},
        {"other keys",
         {Key("a"), Key(" "), Key("5"), keys::f1, keys::home, keys::end, keys::pageUp,
          keys::pageDown, keys::insert, keys::tab, keys::backspace, keys::enter},
         1, 1, 11, 0},
        {"enter on an occupied cell", {keys::enter, keys::right, keys::enter}, 1, 2, 1, 1, true},
    };
    for (bool mono : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (mono ? " mono" : " colour"));
            TestGame t(mono);
            prepareMove(t);
            if (k.occupyTopLeft) t.state().board[1][1] = 2;
            const long start = t.con.now();
            // One tick after the start, because keys already waiting at the call would be
            // discarded.
            t.con.keysAt(start + 1, k.keys);
            readHumanMove(t.game);
            EXPECT_EQ(t.state().moveRow, k.row);
            EXPECT_EQ(t.state().moveColumn, k.column);
            // One key per cycle of three ticks; the first cycle finds none.
            EXPECT_EQ(t.con.now() - start, 3 * static_cast<long>(k.keys.size()));
            EXPECT_EQ(countTones(t.con, 200, 2), k.beeps);
            EXPECT_EQ(countTones(t.con, 100, 0.5), k.clicks);
            // Stops the test here when tones are missing; the index size() - 2 below would
            // otherwise wrap around.
            ASSERT_GE(t.con.tones().size(), 2u);
            const auto& tones = t.con.tones();
            EXPECT_EQ(tones[tones.size() - 2], (ToneRecord{t.con.now(), 500, 3}));
            EXPECT_EQ(tones.back(), (ToneRecord{t.con.now(), 750, 3}));
            // Leaves no room for tones of another kind: "there and back" must have exactly 0 + 6 +
            // 2 = 8.
            EXPECT_EQ(static_cast<int>(tones.size()), k.beeps + k.clicks + 2);
            // Nothing of the input is left: rows 20 and 21 blank, no frame,
            // the symbol above the name back in 7 on 0.
            const int msg = mono ? 31 : 11;
            // Twenty blanks cover the widest turn line of these tests: four spaces, ABCDEFGH, "
            // (X)" and four spaces make 20. The prompt on row 21 lies within the same columns.
            EXPECT_TRUE(hasText(t.con, 20, msg, std::string(20, ' '), 15, 0));
            EXPECT_TRUE(hasText(t.con, 21, msg, std::string(20, ' '), 15, 0));
            EXPECT_TRUE(hasText(t.con, 9, mono ? 14 : 4, "X", 7, 0));
            EXPECT_FALSE(test::onScreen(t.con, "╔"));
            EXPECT_EQ(t.con.foreground(), 7);
            EXPECT_EQ(t.con.background(), 0);
            EXPECT_EQ(t.state().board[1][1], k.occupyTopLeft ? 2 : 0);  // board untouched
        }
}

// A tap on a board cell means that cell: from wherever the frame stands,
// at any moment of the blink, the frame goes there in one step (one click
// when it moves) and the cell is taken as Enter takes it, at the next read
// of the keys, within one blink cycle of three ticks. An occupied cell
// keeps the frame and beeps, as Enter there does.
TEST(MoveInput, ATapOnACellIsTakenAtTheNextCycle) {
    // All pairs of cells, free and occupied, in both layouts and at three moments: 2 * 2 * 9 * 9 *
    // 3 = 972 games.
    for (bool mono : {false, true})
        for (bool occupied : {false, true})
            for (int from = 0; from < 9; ++from)
                for (int to = 0; to < 9; ++to)
                    for (int phase = 0; phase < 3; ++phase) {
                        // Turns an index from 0 to 8 into a cell, row by row: 5 gives row 1 + 5 /
                        // 3 = 2 and column 1 + 5 % 3 = 3.
                        const int r0 = 1 + from / 3, c0 = 1 + from % 3;
                        const int r = 1 + to / 3, c = 1 + to % 3;
                        SCOPED_TRACE("frame on " + std::to_string(r0) + "," + std::to_string(c0) +
                                     ", tap on " + std::to_string(r) + "," + std::to_string(c) +
                                     (occupied ? " (occupied)" : "") + ", phase " +
                                     std::to_string(phase) + (mono ? " mono" : " colour"));
                        TestGame t(mono);
                        prepareMove(t);
                        if (occupied) t.state().board[r][c] = 2;
                        // The arrows bring the frame to its cell, one a
                        // cycle; the tap comes after the last is read.
                        std::vector<Key> arrows(static_cast<std::size_t>(r0 - 1), keys::down);
                        arrows.insert(arrows.end(), static_cast<std::size_t>(c0 - 1), keys::right);
                        const long start = t.con.now();
                        t.con.keysAt(start + 1, arrows);
                        // The last arrow is read at start + 3 * arrows. For a frame on (2,3) that
                        // is three arrows and start + 9, so the three phases tap at start + 10, 11
                        // and 12, covering a whole cycle.
                        const long tap = start + 3 * static_cast<long>(arrows.size()) + 1 + phase;
                        t.con.clickAt(tap, cellScreenRow(r), cellScreenColumn(t.state(), c));
                        if (occupied) {
                            // A refused tap leaves readHumanMove waiting for more input that never
                            // comes. The idle limit ends that wait with OutOfInput, and the state
                            // can still be checked afterwards.
                            t.con.setIdleLimit(30);
                            EXPECT_THROW(readHumanMove(t.game), OutOfInput);
                        } else {
                            readHumanMove(t.game);
                        }
                        // Holds for the refused tap too: moveRow and moveColumn follow the frame,
                        // not just the accepted move.
                        EXPECT_EQ(t.state().moveRow, r);
                        EXPECT_EQ(t.state().moveColumn, c);
                        EXPECT_EQ(t.con.clicksDropped(), 0u);
                        // What the tap gave: its tones from its tick on.
                        std::vector<ToneRecord> after;
                        // The clicks of the arrows all fall before the tap's tick and are left
                        // out.
                        for (const ToneRecord& tone : t.con.tones())
                            if (tone.tick >= tap) after.push_back(tone);
                        const bool moves = r != r0 || c != c0;
                        std::vector<ToneRecord> expected;
                        // Taking the tick from the last tone forces all expected tones onto one
                        // tick. Without any tone the tap's own tick stands in, and the comparison
                        // fails, since at least one tone is expected.
                        const long taken = after.empty() ? tap : after.back().tick;
                        if (moves) expected.push_back({taken, 100, 0.5});
                        if (occupied) {
                            expected.push_back({taken, 200, 2});
                        } else {
                            expected.push_back({taken, 500, 3});
                            expected.push_back({taken, 750, 3});
                        }
                        EXPECT_EQ(after, expected);
                        EXPECT_LE(taken - tap, 3);
                    }
}

TEST(MoveInput, EveryMoveStartsTopLeft) {
    TestGame t;
    prepareMove(t);
    // A leftover from an earlier move; Enter at once must give 1, 1, so the reset happens within
    // readHumanMove.
    t.state().moveRow = 3;
    t.state().moveColumn = 2;
    t.con.keyAt(t.con.now() + 1, keys::enter);
    readHumanMove(t.game);
    EXPECT_EQ(t.state().moveRow, 1);
    EXPECT_EQ(t.state().moveColumn, 1);
}

TEST(MoveInput, KeysTypedBeforeThePromptAreDiscarded) {
    TestGame t;
    prepareMove(t);
    // If these were not drained, they would step to (2,2), beep for the x and accept that cell.
    t.con.press({keys::down, keys::right, Key("x"), keys::enter});
    t.con.keyAt(t.con.now() + 4, keys::enter);
    readHumanMove(t.game);
    EXPECT_EQ(t.state().moveRow, 1);
    EXPECT_EQ(t.state().moveColumn, 1);
    EXPECT_EQ(countTones(t.con, 200, 2), 0);
    EXPECT_EQ(countTones(t.con, 100, 0.5), 0);
}

TEST(MoveInput, AnEscapeTypedAheadStillOpensTheDialog) {
    TestGame t;
    prepareMove(t);
    const long start = t.con.now();
    t.con.press({keys::down, keys::escape, keys::right});
    // The answer to the dialog; "n" lets the move go on, and the Enter after it accepts the top
    // left cell.
    t.con.keyAt(start + 1, Key("n"));
    t.con.keyAt(start + 2, keys::enter);
    bool asked = false, promptBeforeAnswer = false;
    t.con.onTick([&](HeadlessConsole& c) {
        if (test::onScreen(c, "Spel afbreken? (J/N)")) {
            asked = true;
            promptBeforeAnswer = test::onScreen(c, "Geef Uw zet");
        }
    });
    readHumanMove(t.game);
    // Without this the next check would prove nothing, as its flag also stays false when no dialog
    // appears.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(promptBeforeAnswer);  // the dialog came during the drain
    EXPECT_EQ(t.state().moveRow, 1);
    EXPECT_EQ(t.state().moveColumn, 1);
    EXPECT_EQ(countTones(t.con, 200, 2), 0);
}

TEST(MoveInput, TurnLineAndPromptPositions) {
    struct Case {
        std::string name;
        int colourColumn, monoColumn;
    };
    // The columns fit 11 + (7 - length) / 2 in whole numbers, and 20 more in mono: one letter
    // gives 14, three give 13, six and seven give 11. For eight letters -1 / 2 is cut to 0, so 11
    // again.
    const Case cases[] = {{"ABCDEFGH", 11, 31}, {"ABCDEFG", 11, 31}, {"ABCDEF", 11, 31},
                          {"ABC", 13, 33}, {"A", 14, 34}};
    for (bool mono : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name + (mono ? " mono" : " colour"));
            TestGame t(mono);
            prepareMove(t, k.name);
            t.con.keyAt(t.con.now() + 1, keys::enter);
            bool seen = false;
            t.con.onTick([&](HeadlessConsole& c) {
                // Only the first tick is examined: the turn line and the prompt must be there
                // before any key is read.
                if (seen) return;
                seen = true;
                const int col = mono ? k.monoColumn : k.colourColumn;
                EXPECT_TRUE(hasText(c, 20, col, "    " + k.name + " (X)    ", 15, 0));
                EXPECT_TRUE(hasText(c, 21, mono ? 35 : 15, "Geef Uw zet", 15, 0));
            });
            readHumanMove(t.game);
            EXPECT_TRUE(seen);
        }
}

TEST(MoveInput, TheFrameAndTheSymbolBlinkInTurn) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "colour");
        TestGame t(mono);
        prepareMove(t);
        t.state().board[2][2] = 1;  // a mark inside the frame stays visible
        t.con.setColours(15, 4);
        // The mark is put on the screen by hand, since setting the board array does not draw it.
        // This is the middle of cell (2,2), one row below and two columns right of the frame's
        // corner.
        t.con.writeAt(12, mono ? 40 : 20, "X");
        const long start = t.con.now();
        t.con.keysAt(start + 1, {keys::down, keys::right});
        // Scheduled after the nine watched ticks, so the frame stays on (2,2) while it is
        // observed. Enter is refused there, right leads to (2,3), and the second Enter accepts.
        t.con.keysAt(start + 12, {keys::enter, keys::right, keys::enter});
        std::vector<std::pair<bool, bool>> seen;  // frame shown, symbol shown
        const int top = 11, left = mono ? 38 : 18;
        t.con.onTick([&](HeadlessConsole& c) {
            if (c.now() - start > 9) return;
            // Looks at the place of cell (2,2) alone, so a frame on another cell counts as not
            // shown.
            const bool frame = test::textAt(c, top, left, 5) == "╔═══╗";
            if (frame) {
                EXPECT_TRUE(hasText(c, top, left, "╔═══╗", 7, 4));
                EXPECT_TRUE(hasText(c, top + 1, left, "║", 7, 4));
                EXPECT_TRUE(hasText(c, top + 1, left + 2, "X", 15, 4));
                EXPECT_TRUE(hasText(c, top + 1, left + 4, "║", 7, 4));
                EXPECT_TRUE(hasText(c, top + 2, left, "╚═══╝", 7, 4));
            }
            const int sym = mono ? 14 : 4;
            const bool symbol = test::textAt(c, 9, sym, 1) == "X";
            // Checked at every watched tick: the blank phase changes the character but keeps its
            // colours.
            EXPECT_TRUE(test::hasColours(c, 9, sym, 1, 15, 0));
            seen.emplace_back(frame, symbol);
        });
        readHumanMove(t.game);
        // Cycle 3 (ticks 7 to 9) has the frame on cell (2, 2): shown two
        // ticks, hidden one; the symbol blank one tick, shown two.
        ASSERT_GE(seen.size(), 9u);
        // The list starts at tick 1, so index 6 is tick 7.
        EXPECT_EQ(seen[6], std::make_pair(true, false));
        EXPECT_EQ(seen[7], std::make_pair(true, true));
        EXPECT_EQ(seen[8], std::make_pair(false, true));
        EXPECT_EQ(t.state().moveRow, 2);
        EXPECT_EQ(t.state().moveColumn, 3);
        EXPECT_EQ(countTones(t.con, 200, 2), 1);  // Enter on the occupied cell
    }
}

}  // namespace
}  // namespace mk
