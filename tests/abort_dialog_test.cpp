/*
 * Checks the abort dialog against a headless console whose clock, keys and tones the tests
 * control. Each test starts a game, covers the screen with a pattern and then calls confirmAbort
 * or saveScreen directly. Keys are scheduled on later ticks, since the dialog discards what was
 * typed before it opened. A refusal must bring the old screen back, and a confirmation must end in
 * AbandonToMainMenu.
 */
#include <gtest/gtest.h>

#include "board_ui/board_ui.hpp"
#include "support/key_feeder.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::countTones;
using test::hasText;
using test::TestGame;

// Fills all 2000 cells, the 1000 not shown on the 40-column screen
// included, with varied characters and attributes.
void fillScreen(Console& con) {
    DisplayMemory m;
    // Characters repeat every 90 cells and attributes every 256, so a pair would return only after
    // 11520 cells. Each cell is therefore unique, and one put back in the wrong place shows up in
    // the comparison.
    for (int i = 0; i < kCells; ++i)
        m[i] = Cell{static_cast<std::uint8_t>(33 + i % 90), static_cast<std::uint8_t>(i * 7 % 256)};
    con.copyScreenIn(m);
}

void startAt(TestGame& t, bool mono) {
    t.start();
    if (!mono) t.con.setTextMode(40);
    fillScreen(t.con);
}

TEST(AbortDialog, NoPutsBackEveryCellTheCursorAndTheColours) {
    struct Case {
        int fg, bg;        // current colours when Escape is read
        int backFg, backBg;  // current colours after N
    };
    // The 16 that makes a foreground blink does not survive the dialog: 31 comes back as 15 and 28
    // as 12, with the background unchanged.
    const Case cases[] = {{15, 4, 15, 4}, {7, 0, 7, 0}, {0, 7, 0, 7}, {31, 0, 15, 0}, {28, 1, 12, 1}};
    for (bool mono : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(k.fg) + " on " + std::to_string(k.bg) +
                         (mono ? " mono" : " colour"));
            TestGame t(mono);
            startAt(t, mono);
            t.con.setColours(k.fg, k.bg);
            t.con.moveCursor(8, 14);
            t.con.hideCursor();
            const DisplayMemory before = t.con.memory();
            bool boxSeen = false;
            // Assigned afresh on each tick, so the final value tells whether the box stood
            // complete at the last tick seen, not merely at some moment.
            t.con.onTick([&](HeadlessConsole& c) {
                const int left = mono ? 27 : 7;
                boxSeen = hasText(c, 11, left, "╔════════════════════════╗", mono ? 0 : 15,
                                  mono ? 7 : 1) &&
                          hasText(c, 13, left, "║  Spel afbreken? (J/N)  ║", mono ? 0 : 15,
                                  mono ? 7 : 1) &&
                          hasText(c, 15, left, "╚════════════════════════╝", mono ? 0 : 15,
                                  mono ? 7 : 1);
            });
            // Three ticks ahead, so that the key arrives with the dialog open and the tick
            // callback has seen the box.
            t.con.keyAt(t.con.now() + 3, Key("N"));
            confirmAbort(t.game);
            EXPECT_TRUE(boxSeen);
            // Every cell as before but the probe cell, now a blank in 7 on 0.
            const int probe = 24 * t.con.width() + (mono ? 78 : 38);
            // Counted from 0, the probe is cell 998 on 40 columns and 1998 on 80: the last row,
            // one column before the edge.
            DisplayMemory expected = before;
            expected[probe] = Cell{' ', 0x07};
            EXPECT_TRUE(t.con.memory() == expected);
            EXPECT_EQ(t.con.cursorRow(), 8);
            EXPECT_EQ(t.con.cursorColumn(), 14);
            EXPECT_FALSE(t.con.cursorVisible());
            EXPECT_EQ(t.con.foreground(), k.backFg);
            EXPECT_EQ(t.con.background(), k.backBg);
        }
}

TEST(AbortDialog, SaveScreenGivesTheBlinkBitAsBackground) {
    TestGame t;
    startAt(t, false);
    t.con.setColours(31, 2);
    t.con.moveCursor(20, 39);
    // Background comes before foreground here, the reverse of setColours. Blinking 15 on 2 is
    // attribute 0xAF, whose halves read as background 10 (2 + 8) and foreground 15.
    const auto [row, column, background, foreground] = saveScreen(t.game);
    EXPECT_EQ(row, 20);
    EXPECT_EQ(column, 39);
    EXPECT_EQ(foreground, 15);
    EXPECT_EQ(background, 10);
    EXPECT_TRUE(hasText(t.con, 25, 39, " ", 7, 0));
    // The saved copy already holds the probe's blank, which is why putting the screen back does
    // not recover the character that stood there.
    EXPECT_EQ(t.game.screenBuffer[24 * 40 + 38], (Cell{' ', 0x07}));
}

TEST(AbortDialog, AnswersAndRefusedKeys) {
    struct Case {
        std::vector<Key> typedAhead;
        std::vector<Key> answer;  // one key per tick; the last one answers
        bool abandons;
        int beeps;
    };
    // Keys typed ahead neither answer nor beep, whichever way they would have decided. In the last
    // row five keys are refused with a beep each before N answers.
    const Case cases[] = {
        {{}, {Key("N")}, false, 0},
        {{}, {Key("n")}, false, 0},
        {{}, {Key("J")}, true, 0},
        {{}, {Key("j")}, true, 0},
        {{Key("J"), keys::escape, Key("j")}, {Key("n")}, false, 0},
        {{Key("N")}, {Key("j")}, true, 0},
        {{}, {keys::escape, keys::enter, Key("x"), Key("1"), keys::up, Key("N")}, false, 5},
    };
    for (bool mono : {false, true})
        for (const Case& k : cases) {
            TestGame t(mono);
            startAt(t, mono);
            t.con.press(k.typedAhead);
            t.con.keysAt(t.con.now() + 1, k.answer, 1);
            // Drops tones from the start-up, so that the counts below belong to the dialog alone.
            t.con.clearTones();
            if (k.abandons) {
                EXPECT_THROW(test::asInTheMainLoop(t.game, [&] { confirmAbort(t.game); }),
                             AbandonToMainMenu);
                // Back at 80 columns with the title screen.
                EXPECT_EQ(t.con.width(), 80);
                EXPECT_TRUE(test::matchesFixture(t.con, mono ? "title_mono" : "title_colour"));
            } else {
                confirmAbort(t.game);
                EXPECT_EQ(t.con.width(), mono ? 80 : 40);
            }
            EXPECT_EQ(t.con.keysLeft(), 0u);
            EXPECT_EQ(countTones(t.con, 200, 2), k.beeps);
            // Equal to the number of refusal beeps, so the dialog made no other sound.
            EXPECT_EQ(static_cast<int>(t.con.tones().size()), k.beeps);
        }
}

}  // namespace
}  // namespace mk
