/*
 * Draws the game screen on a headless console, in a colour layout 40 columns wide and a monochrome
 * one about twice as wide, and checks the cells that result. prepareRound sets names, round and
 * symbols in the game state. A test may then add level and scores before it calls drawGameScreen
 * or printScores. The checks read the console afterwards, against stored fixtures and by hasText
 * with row, column, text, foreground and background.
 */
#include <gtest/gtest.h>

#include "match/match.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasColours;
using test::hasText;
using test::TestGame;

// A game started as the program starts, with the screen as playMatch leaves
// it before the first round.
void prepareRound(TestGame& t, const std::string& name1, const std::string& name2, int round) {
    t.start();
    GameState& s = t.state();
    s.playerName[1] = name1;
    s.playerName[2] = name2;
    s.roundNumber = static_cast<std::int16_t>(round);
    // Odd rounds give player 1 the "X" and even rounds the "O", so in round 2 the left side of the
    // screen shows "O".
    s.playerSymbol[1] = round % 2 ? "X" : "O";
    s.playerSymbol[2] = round % 2 ? "O" : "X";
    t.con.setColours(15, 0);
    t.con.clearScreen();
    if (!s.monochrome()) t.con.setTextMode(40);
}

TEST(GameScreen, ColourLayoutFixture) {
    TestGame t(false);
    prepareRound(t, "Anna", "Bob", 1);
    const long start = t.con.now();
    drawGameScreen(t.game);
    // Nine steps of the console's clock are that half second, which makes about 18 steps a second.
    EXPECT_EQ(t.con.now() - start, 9);  // the closing half second
    EXPECT_TRUE(test::matchesFixture(t.con, "game_screen_colour"));
    EXPECT_TRUE(hasText(t.con, 2, 1, " MOLVELDERSKAMPIOENTJE         ", 0, 7));
    EXPECT_TRUE(hasText(t.con, 2, 32, std::string(kMakersMark) + " ", 0, 7));
    // The title text is 31 characters, columns 1 to 31. The mark's seven and a space then fill
    // columns 32 to 39, the end of the bar. In monochrome they run from 72 to 79.
    EXPECT_EQ(std::string(kMakersMark).size(), 7u);
    EXPECT_TRUE(hasText(t.con, 3, 16, "Ronde: 1    ", 0, 2));
    EXPECT_TRUE(hasText(t.con, 24, 1, std::string(39, ' '), 0, 2));  // no level line
    EXPECT_TRUE(hasText(t.con, 10, 11, " ─────┼─────┼───── ", 15, 4));
    EXPECT_TRUE(hasText(t.con, 9, 4, "X", 7, 0));
    EXPECT_TRUE(hasText(t.con, 9, 36, "O", 7, 0));
    EXPECT_TRUE(hasText(t.con, 15, 1, "  0.0", 7, 0));
    EXPECT_TRUE(hasText(t.con, 15, 33, "  0.0", 7, 0));
    EXPECT_FALSE(t.con.cursorVisible());
}

TEST(GameScreen, MonochromeLayoutFixtureWithTheLevel) {
    TestGame t(true);
    prepareRound(t, "COMPUTER", "Bea", 2);
    t.state().level = 3;
    // Scores take five columns with one decimal, so 0.5 is padded to "  0.5" and 100 just fits as
    // "100.0".
    t.state().score[1] = 0.5f;
    t.state().score[2] = 100;
    drawGameScreen(t.game);
    EXPECT_TRUE(test::matchesFixture(t.con, "game_screen_mono"));
    EXPECT_TRUE(hasText(t.con, 2, 72, std::string(kMakersMark) + " ", 7, 0));
    EXPECT_TRUE(hasText(t.con, 3, 36, "Ronde: 2    ", 0, 7));
    EXPECT_TRUE(hasText(t.con, 24, 33, "Niveau: Experts", 0, 7));
    EXPECT_TRUE(hasText(t.con, 4, 1, "░", 7, 0));
    EXPECT_TRUE(hasText(t.con, 23, 79, "░", 7, 0));
    EXPECT_TRUE(hasText(t.con, 14, 28, " ───────┼───────┼─────── ", 15, 0));
    // Round 2: player 1 holds "O".
    EXPECT_TRUE(hasText(t.con, 9, 14, "O", 7, 0));
    EXPECT_TRUE(hasText(t.con, 9, 66, "X", 7, 0));
    EXPECT_TRUE(hasText(t.con, 15, 11, "  0.5", 7, 0));
    EXPECT_TRUE(hasText(t.con, 15, 63, "100.0", 7, 0));
}

TEST(GameScreen, NamesLevelsAndRoundNumbersInBothLayouts) {
    struct Case {
        bool mono;
        std::string name1, name2;
        int level, round;
        int name1Column, name2Column, levelColumn;
        std::string roundLabel;
    };
    // The monochrome columns are the colour ones moved right: by 10 for the first name, 30 for the
    // second and 20 for the level. A shorter name starts further right within its field, as "Piet"
    // at 34 against "COMPUTER" at 32.
    const Case cases[] = {
        {false, "A", "B", 0, 1, 4, 36, 0, "Ronde: 1    "},
        {false, "ABCDEFGH", "COMPUTER", 1, 100, 1, 32, 12, "Ronde: 100    "},
        {false, "COMPUTER", "Piet", 2, 10, 1, 34, 11, "Ronde: 10    "},
        {true, "A", "B", 0, 1, 14, 66, 0, "Ronde: 1    "},
        {true, "ABCDEFGH", "COMPUTER", 1, 100, 11, 62, 32, "Ronde: 100    "},
        {true, "COMPUTER", "Piet", 2, 10, 11, 64, 31, "Ronde: 10    "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name1 + " " + k.name2 + (k.mono ? " mono" : " colour"));
        TestGame t(k.mono);
        prepareRound(t, k.name1, k.name2, k.round);
        t.state().level = static_cast<std::int16_t>(k.level);
        drawGameScreen(t.game);
        EXPECT_TRUE(hasText(t.con, 12, k.name1Column, k.name1, 7, 0));
        EXPECT_TRUE(hasText(t.con, 12, k.name2Column, k.name2, 7, 0));
        const int barBg = k.mono ? 7 : 2;
        EXPECT_TRUE(hasText(t.con, 3, k.mono ? 36 : 16, k.roundLabel, 0, barBg));
        // Level 0 means no level is shown, so levelColumn is not used and the whole bar on row 24
        // must be blank.
        if (k.level)
            EXPECT_TRUE(hasText(t.con, 24, k.levelColumn,
                                "Niveau: " + t.state().levelName[k.level], 0, barBg));
        else
            EXPECT_TRUE(hasText(t.con, 24, 1, std::string(k.mono ? 79 : 39, ' '), 0, barBg));
    }
}

TEST(GameScreen, PrintScoresFormatsBothScores) {
    for (bool mono : {false, true}) {
        TestGame t(mono);
        prepareRound(t, "A", "B", 1);
        t.state().score[1] = 10.5f;
        t.state().score[2] = 3;
        // Colours unlike the expected 7 on 0 are set first, so the check fails if printScores
        // prints in whatever colours it finds.
        t.con.setColours(31, 4);
        printScores(t.game);
        EXPECT_TRUE(hasText(t.con, 15, mono ? 11 : 1, " 10.5", 7, 0));
        EXPECT_TRUE(hasText(t.con, 15, mono ? 63 : 33, "  3.0", 7, 0));
    }
}

}  // namespace
}  // namespace mk
