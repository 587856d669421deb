/*
 * Runs the instructions viewer on a headless console with keys planned for given ticks, and checks
 * the pages, their colours, the beeps and the way out. The viewer keeps waiting for keys, so a
 * test ends it either with Escape or by letting the input run dry, which throws OutOfInput. Both
 * leave the last page on the console, where pageOnShow recognises it by its first line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "instructions/instructions.hpp"
#include "shell/shell.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasColours;
using test::hasText;
using test::TestGame;

// Which page is on show, told by the first line of each.
int pageOnShow(const Console& con) {
    // Page 2 opens with text in column 19 and has no heading in column 6, so it needs its own
    // position. A result of 0 means none of the three pages is on show.
    if (test::textAt(con, 6, 6, 10) == "DEELNEMERS") return 1;
    if (test::textAt(con, 6, 19, 9) == "In totaal") return 2;
    if (test::textAt(con, 6, 6, 9) == "BEDIENING") return 3;
    return 0;
}

TEST(Instructions, PageOneFixturesAndBars) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestGame t(mono);
        t.start();
        // No Escape is planned here: the idle limit is what ends the wait, by the exception
        // expected below.
        t.con.setIdleLimit(3);
        EXPECT_THROW(showInstructions(t.game), OutOfInput);
        EXPECT_TRUE(test::matchesFixture(t.con, mono ? "instructions_mono" : "instructions_colour"));
        const int barFg = mono ? 0 : 15, barBg = mono ? 7 : 3;
        const int textBg = mono ? 0 : 4;
        // The 34 characters of text and 37 spaces make 71, the width of the window from column 5
        // to 75.
        EXPECT_TRUE(hasText(t.con, 3, 5, " INSTRUKTIES MOLVELDERSKAMPIOENTJE" + std::string(37, ' '),
                            barFg, barBg));
        EXPECT_TRUE(hasText(t.con, 22, 5,
                            " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ",
                            barFg, barBg));
        for (int row = 4; row <= 21; ++row) EXPECT_TRUE(hasColours(t.con, row, 5, 71, 15, textBg));
        EXPECT_TRUE(hasText(t.con, 6, 6, "DEELNEMERS : Dit spel kan gespeeld worden door twee spelers,",
                            15, textBg));
        EXPECT_TRUE(hasText(t.con, 7, 19, "of door één speler met de computer als tegenstander.",
                            15, textBg));
        // "of door " takes columns 19 to 26, so the two accented letters stand in 27 and 28. Each
        // must be the single code page 437 byte 130.
        EXPECT_EQ(t.con.readCharacter(7, 27), 130);
        EXPECT_EQ(t.con.readCharacter(7, 28), 130);
        EXPECT_TRUE(hasText(t.con, 12, 6,
                            "ALGEMEEN   : De spelers mogen om de beurt een kruis (speler 1) of", 15,
                            textBg));
        EXPECT_TRUE(hasText(t.con, 19, 19, "gelijkspel, en krijgen beide spelers 0.5 punt.", 15,
                            textBg));
        // The frame of the background stays around it.
        EXPECT_TRUE(hasText(t.con, 2, 1, "░░░╔", 15, mono ? 0 : 2));
        EXPECT_FALSE(t.con.cursorVisible());
    }
}

TEST(Instructions, PagesTwoAndThree) {
    TestGame t;
    t.start();
    t.con.setIdleLimit(3);
    t.con.keysAt(1, {keys::pageDown});
    EXPECT_THROW(showInstructions(t.game), OutOfInput);
    ASSERT_EQ(pageOnShow(t.con), 2);
    EXPECT_TRUE(hasText(t.con, 17, 19, "uit drie spelniveau's, te weten `beginners',", 15, 4));
    EXPECT_TRUE(hasText(t.con, 18, 19, "`gevorderden' en `experts'.", 15, 4));
    // The opening quote is a backquote, 96, and the closing one an apostrophe, 39, nine letters
    // further on.
    EXPECT_EQ(t.con.readCharacter(17, 51), 96);
    EXPECT_EQ(t.con.readCharacter(17, 61), 39);
    // Nothing of page 1 is left over.
    EXPECT_EQ(test::textAt(t.con, 12, 6, 10), std::string(10, ' '));

    TestGame u;
    u.start();
    u.con.setIdleLimit(3);
    // The last argument spaces the keys one tick apart. Two PgDn keys on the same tick would not
    // do, as keys that arrive during a page change are discarded.
    u.con.keysAt(1, {keys::pageDown, keys::pageDown}, 1);
    EXPECT_THROW(showInstructions(u.game), OutOfInput);
    ASSERT_EQ(pageOnShow(u.con), 3);
    EXPECT_TRUE(hasText(u.con, 6, 6, "BEDIENING COMPUTER:", 15, 4));
    EXPECT_TRUE(hasText(u.con, 19, 19, "Wij wensen U veel plezier met MOLVELDERSKAMPIOENTJE.", 15, 4));
    EXPECT_EQ(test::textAt(u.con, 17, 51, 10), std::string(10, ' '));
}

TEST(Instructions, PagingBeepsAtEitherEnd) {
    TestGame t;
    t.start();
    std::vector<int> shown;
    t.con.onTick([&](HeadlessConsole& c) {
        const int page = pageOnShow(c);
        // Only changes are recorded, and a 0 would be recorded too, so the expected list also
        // shows that no tick falls on a half-drawn page.
        if (shown.empty() || shown.back() != page) shown.push_back(page);
    });
    t.con.type("x");  // typed before the viewer: discarded, no beep
    // By tick: 1 beeps on page 1, 2 and 3 lead to pages 2 and 3, 4 beeps on page 3, 5 goes back to
    // page 2 and 6 leaves.
    t.con.keysAt(1, {keys::pageUp, keys::pageDown, keys::pageDown, keys::pageDown, keys::pageUp,
                     keys::escape},
                 1);
    showInstructions(t.game);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 2}));
    ASSERT_EQ(t.con.tones().size(), 2u);
    EXPECT_EQ(t.con.tones()[0], (ToneRecord{1, 200, 2}));  // PgUp on page 1
    EXPECT_EQ(t.con.tones()[1], (ToneRecord{4, 200, 2}));  // PgDn on page 3
}

TEST(Instructions, OtherKeysBeepAndKeysDuringAPageChangeAreDiscarded) {
    TestGame t;
    t.start();
    // Seven keys on ticks 1 to 7 must give seven tones. If the "b" sent with PgDn were kept, there
    // would be an eighth.
    t.con.keysAt(1, {keys::enter, " ", "a", keys::left, keys::right, keys::up, keys::down}, 1);
    t.con.keyAt(10, keys::pageDown);
    t.con.keyAt(10, "b");  // arrives with the PgDn, before page 2 is drawn
    t.con.keyAt(12, keys::escape);
    showInstructions(t.game);
    EXPECT_EQ(test::countTones(t.con, 200, 2), 7);
    EXPECT_EQ(t.con.tones().size(), 7u);
    EXPECT_EQ(pageOnShow(t.con), 2);
}

TEST(Instructions, OpensOnPageOneEveryTime) {
    TestGame t;
    t.start();
    t.con.keysAt(1, {keys::pageDown, keys::pageDown, keys::escape}, 1);
    showInstructions(t.game);
    EXPECT_EQ(pageOnShow(t.con), 3);
    // Set only for the second visit, which has no keys planned and so ends by running out of
    // input.
    t.con.setIdleLimit(3);
    EXPECT_THROW(showInstructions(t.game), OutOfInput);
    EXPECT_EQ(pageOnShow(t.con), 1);
}

TEST(Instructions, EscapeLeadsToTheTitleScreenAndTheMenu) {
    TestGame t;
    t.start();
    bool sawInstructions = false, titleAfter = false;
    t.con.onTick([&](HeadlessConsole& c) {
        if (pageOnShow(c) == 1) sawInstructions = true;
        // The title screen is also there before the instructions open, so it counts only once page
        // 1 has been seen.
        if (sawInstructions && test::textAt(c, 24, 27, 26) == kMakersNotice &&
            test::textAt(c, 15, 28, 31) == "1. Molvelderskampioentje spelen")
            titleAfter = true;
    });
    // "2" opens the instructions from the menu, and "9" quits, which lets runMainLoop return.
    t.con.keysAt(1, {"2", keys::pageDown, keys::escape, "9"}, 1);
    runMainLoop(t.game);
    EXPECT_TRUE(sawInstructions);
    EXPECT_TRUE(titleAfter);
    EXPECT_EQ(t.state().quitRequested, 1);
}

}  // namespace
}  // namespace mk
