/*
 * Exercises the outer layer of the program on a simulated console: start-up, the title screen, the
 * main menu, the main loop, the trap for run failures and the error beep. A test builds a
 * TestGame, usually calls start(), runs one or more shell functions and then compares characters,
 * colours, tones or game state. Keys for a menu must be queued before the call, because the menu
 * comes back only after a key it accepts. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include "console/cp437.hpp"
#include "game/dialogs.hpp"
#include "shell/shell.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasColours;
using test::hasText;
using test::TestGame;

TEST(StartUp, FindsTheDisplayKind) {
    TestGame colour(false);
    colour.start();
    EXPECT_EQ(colour.state().videoSegment, kColourSegment);
    TestGame mono(true);
    mono.start();
    EXPECT_EQ(mono.state().videoSegment, kMonochromeSegment);
    // A colour display whose stray byte at 0xB000 happens to be "H".
    TestGame odd(false);
    odd.con.setStrayMonochromeByte('H');
    odd.start();
    EXPECT_EQ(odd.state().videoSegment, kMonochromeSegment);
    // Start-up ends on a cleared light grey screen with the level names set.
    EXPECT_TRUE(hasColours(colour.con, 1, 1, 80, 7, 0));
    EXPECT_EQ(colour.con.readCharacter(1, 1), ' ');
    EXPECT_EQ(colour.state().levelName[2], "Gevorderden");
}

TEST(StartUp, DiscardsKeysTypedBeforeIt) {
    TestGame t;
    t.con.type("9");
    t.start();
    EXPECT_EQ(t.con.keysLeft(), 0u);
}

TEST(TitleScreen, ColourAndMonochromeFixtures) {
    for (bool mono : {false, true}) {
        TestGame t(mono);
        t.start();
        showTitleScreen(t.game);
        EXPECT_TRUE(test::matchesFixture(t.con, mono ? "title_mono" : "title_colour"));
        // The monochrome display has background 0 throughout, so the same positions are checked
        // there without the green (2) and red (4) of the colour display.
        const int frameBg = mono ? 0 : 2;
        const int panelBg = mono ? 0 : 4;
        EXPECT_TRUE(hasText(t.con, 2, 1, "░░░╔═", 15, frameBg));
        EXPECT_TRUE(hasText(t.con, 23, 75, "═╝░░░", 15, frameBg));
        EXPECT_TRUE(hasText(t.con, 12, 1, "░░░║", 15, frameBg));
        EXPECT_TRUE(hasText(t.con, 12, 76, "║░░░", 15, frameBg));
        EXPECT_TRUE(hasColours(t.con, 3, 5, 71, 15, panelBg));
        EXPECT_TRUE(hasText(t.con, 24, 1, "░░░░░░░░░░░░░░░░░░░░░░░░░░", 15, frameBg));
        // The notice is 26 characters long and fills columns 27 to 52, so the shading has to
        // resume at column 53.
        EXPECT_TRUE(hasText(t.con, 24, 27, kMakersNotice, 15, 0));
        EXPECT_TRUE(hasText(t.con, 24, 53, "░", 15, frameBg));
        EXPECT_TRUE(hasText(t.con, 25, 1, std::string(80, ' '), 15, 0));
        // The frame is 79 columns wide: border 1 to 4, interior 5 to 75, border 76 to 79. Column
        // 80 stays black.
        for (int row = 1; row <= 24; ++row) EXPECT_TRUE(hasText(t.con, row, 80, " ", 15, 0));
        EXPECT_FALSE(t.con.cursorVisible());
    }
}

TEST(TitleScreen, BannerSpellsTheTitleInTheStyle) {
    const auto lines = titleBannerLines();
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& l : lines) EXPECT_EQ(l.size(), lines[0].size());
    // It fits the interior, no blank columns at the ends, a line below blank.
    EXPECT_LE(lines[0].size(), 71u);
    // The interior has 71 columns, so only an odd length leaves equal margins: 65 columns, for
    // example, would leave 3 on each side.
    EXPECT_EQ(lines[0].size() % 2, 1u);  // centred exactly
    bool left = false, right = false;
    for (int r = 0; r < 5; ++r) {
        left |= lines[r].front() == '\xB2';
        right |= lines[r].back() == '\xB2';
    }
    EXPECT_TRUE(left && right);
    EXPECT_EQ(lines[5], std::string(lines[0].size(), ' '));
    // 21 letters: 20 blank columns separate them.
    int gaps = 0;
    // A column is a gap only when all five letter rows are blank there. A letter with an empty
    // column inside it, or a double space between words, would push the count past 20.
    for (std::size_t c = 0; c < lines[0].size(); ++c) {
        bool blank = true;
        for (int r = 0; r < 5; ++r) blank &= lines[r][c] == ' ';
        gaps += blank;
    }
    EXPECT_EQ(gaps, 20);
    EXPECT_EQ(std::string(kMakersNotice).size(), 26u);
}

TEST(TitleScreen, FramedBackgroundAloneLeavesTheInteriorBlank) {
    TestGame t;
    t.start();
    drawFramedBackground(t.game);
    for (int row = 3; row <= 22; ++row)
        EXPECT_TRUE(hasText(t.con, row, 5, std::string(71, ' '), 15, 4));
    EXPECT_TRUE(hasText(t.con, 24, 27, "░░░", 15, 2));
}

TEST(MainMenu, FixtureOverTheTitleScreen) {
    for (bool mono : {false, true}) {
        TestGame t(mono);
        t.start();
        showTitleScreen(t.game);
        // Scheduled one tick ahead rather than typed now, since the menu throws away keys that are
        // already waiting when it opens.
        t.con.keyAt(t.con.now() + 1, "9");
        showMainMenu(t.game);
        EXPECT_TRUE(test::matchesFixture(t.con, mono ? "menu_mono" : "menu_colour"));
        const int bg = mono ? 0 : 4;
        EXPECT_TRUE(hasText(t.con, 15, 28, "1. Molvelderskampioentje spelen", 15, bg));
        EXPECT_TRUE(hasText(t.con, 16, 28, "2. Instrukties", 15, bg));
        EXPECT_TRUE(hasText(t.con, 17, 28, "9. Einde programma", 15, bg));
        EXPECT_TRUE(hasText(t.con, 20, 30, "Kies een mogelijkheid", 15, bg));
        EXPECT_TRUE(hasColours(t.con, 10, 5, 71, 15, bg));
        EXPECT_EQ(t.state().menuChoice, 9);
    }
}

TEST(MainMenu, AcceptsOnlyOneTwoNineAndBeepsOncePerOtherKey) {
    TestGame t;
    t.start();
    // Typed before the menu: discarded, no beep.
    t.con.type("1x");
    // Alt+A arrives as the PC's extended key 0 30.
    t.con.keysAt(1, {"a", keys::escape, keys::enter, keys::up, keys::f1, keys::extended(30), "0", "3", "2"}, 1);
    // Of the nine keys the first eight are refused and "2" ends the wait. Had the earlier "1"
    // survived, the choice would be 1; had the "x", there would be a ninth tone.
    showMainMenu(t.game);
    EXPECT_EQ(t.state().menuChoice, 2);
    EXPECT_EQ(test::countTones(t.con, 200, 2), 8);
    EXPECT_EQ(t.con.tones().size(), 8u);
}

TEST(MainLoop, NineQuitsAndClearsToLightGrey) {
    TestGame t;
    t.start();
    t.con.keyAt(5, "9");
    runMainLoop(t.game);
    EXPECT_EQ(t.state().quitRequested, 1);
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(hasText(t.con, row, 1, std::string(80, ' '), 7, 0));
}

TEST(FailureTrap, ReportsOnRowTwentyFiveAndGoesOn) {
    TestGame t;
    t.start();
    showTitleScreen(t.game);
    handleRunFailure(t.game, 5, 1234);
    EXPECT_EQ(test::textAt(t.con, 25, 1, 22), "Fout 5 op adres 1234  ");
    handleRunFailure(t.game, 11, 7);  // the second overwrites the first in place
    EXPECT_EQ(test::textAt(t.con, 25, 1, 16), "Fout 11 op adres");
    // The new message ends in column 18 with the 7, and its one trailing space wipes the 3 of the
    // old "1234" in column 19. The old 4 in column 20 stays, which shows that the rest of the row
    // is not cleared.
    EXPECT_EQ(test::textAt(t.con, 25, 17, 4), " 7 4");
    EXPECT_EQ(t.game.lastFailureCode, 11);
    // A failing console step goes through the trap and the program goes on.
    t.con.moveCursor(30, 1);
    // Row 30 lies below the 25 rows of the screen, and the console reports that as code 5.
    EXPECT_EQ(test::textAt(t.con, 25, 1, 7), "Fout 5 ");
    t.con.writeAt(3, 5, "ok");
    EXPECT_EQ(test::textAt(t.con, 3, 5, 2), "ok");
}

TEST(FailureTrap, CorruptStringsEndTheProgramWithoutAMessage) {
    TestGame t;
    t.start();
    showTitleScreen(t.game);
    try {
        handleRunFailure(t.game, 242, 99);
        FAIL() << "code 242 returned";
    } catch (const ProgramTerminated& end) {
        EXPECT_EQ(end.status, 242);
    }
    // A reported failure would have put "Fout" in these four columns.
    EXPECT_EQ(test::textAt(t.con, 25, 1, 4), "    ");
    // 0xB0 is the light shade of the title frame, so the title screen is still standing.
    EXPECT_EQ(t.con.readCharacter(1, 1), 0xB0);  // no light grey clearing
}

TEST(ErrorBeep, IsTwoHundredHertzForTwoTicksAndDoesNotWait) {
    TestGame t;
    errorBeep(t.game);
    errorBeep(t.game);
    // The clock has not moved, yet both tones are recorded: the beep is handed over without
    // waiting for it to finish.
    EXPECT_EQ(t.con.now(), 0);
    EXPECT_EQ(test::countTones(t.con, 200, 2), 2);
}

}  // namespace
}  // namespace mk
