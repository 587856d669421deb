// Presses on the screen: each waiting screen's zones, a press through them
// giving exactly what the keys would give, and presses dropped where nothing
// waits for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_ui/board_ui.hpp"
#include "console/press_zones.hpp"
#include "game/dialogs.hpp"
#include "instructions/instructions.hpp"
#include "match/match.hpp"
#include "setup/setup.hpp"
#include "shell/shell.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::countTones;
using test::prepareMove;
using test::TestGame;

// Runs `screen` until it waits for a key with nothing to come, and gives
// the console's declaration then.
PressZones zonesWhileWaiting(TestGame& t, const std::function<void()>& screen) {
    PressZones seen;
    t.con.onTick([&](HeadlessConsole& con) {
        if (!con.pressZones().empty()) seen = con.pressZones();
    });
    t.con.setIdleLimit(20);
    EXPECT_THROW(screen(), OutOfInput);
    t.con.onTick({});
    return seen;
}

struct ZoneCase {
    int row, column;
    std::vector<Key> keys;  // empty: the press hits no zone
};

void expectZones(const PressZones& zones, const std::vector<ZoneCase>& cases) {
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE("press at " + std::to_string(c.row) + "," + std::to_string(c.column));
        const PressZone* zone = zoneAt(zones, c.row, c.column);
        EXPECT_EQ(zone ? zone->keys : std::vector<Key>{}, c.keys);
    }
}

TEST(PressZones, EachMenuLineStandsForItsDigit) {
    TestGame t;
    t.start();
    const PressZones menu = zonesWhileWaiting(t, [&] { showMainMenu(t.game); });
    expectZones(menu, {{15, 28, {"1"}},
                       {15, 58, {"1"}},  // the last letter of "... spelen"
                       {15, 59, {}},
                       {15, 27, {}},
                       {16, 41, {"2"}},
                       {16, 42, {}},
                       {17, 45, {"9"}},
                       {18, 30, {}},
                       {20, 30, {}}});  // "Kies een mogelijkheid" is no choice
    EXPECT_EQ(menu.spoken,
              "Kies een mogelijkheid: 1. Molvelderskampioentje spelen. 2. Instrukties. 9. Einde "
              "programma.");
    ASSERT_EQ(menu.zones.size(), 3u);
    EXPECT_EQ(menu.zones[1].label, "2. Instrukties");
    EXPECT_TRUE(menu.zones[1].softKey);

    TestGame level;
    level.start();
    level.state().playerName[1] = "COMPUTER";
    expectZones(zonesWhileWaiting(level, [&] { chooseLevel(level.game); }),
                {{15, 33, {"1"}}, {16, 46, {"2"}}, {17, 42, {"3"}}, {17, 43, {}}});
    TestGame rounds;
    rounds.start();
    expectZones(zonesWhileWaiting(rounds, [&] { chooseRoundCount(rounds.game); }),
                {{15, 34, {"1"}}, {16, 45, {"2"}}, {17, 46, {"3"}}, {20, 27, {}}});
}

// A menu's lines and a question's J and N are drawn and declared from one
// place: a line put elsewhere in the table is hit where it is drawn.
TEST(PressZones, WhatIsDrawnIsWhatIsDeclared) {
    HeadlessConsole con;
    constexpr MenuItem lines[] = {{3, 10, "1. Een"}, {7, 40, "2. Twee"}, {9, 2, "Kies"}};
    const PressZones menu = drawMenu(con, lines);
    ASSERT_EQ(menu.zones.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const PressZone& zone = menu.zones[i];
        EXPECT_EQ(test::textAt(con, zone.row, zone.column, zone.width), lines[i].text);
        EXPECT_EQ(zone.keys, std::vector<Key>{Key::character(lines[i].text[0])});
    }
    EXPECT_EQ(test::textAt(con, 9, 2, 4), "Kies");
    EXPECT_EQ(zoneAt(menu, 9, 2), nullptr);
    EXPECT_EQ(menu.spoken, "Kies: 1. Een. 2. Twee.");

    const PressZones question = drawYesNoQuestion(con, 12, 5, "Echt? (J/N)", "Echt? J of N.");
    EXPECT_EQ(test::textAt(con, 12, 5, 11), "Echt? (J/N)");
    ASSERT_EQ(question.zones.size(), 2u);
    for (const PressZone& zone : question.zones)
        EXPECT_EQ(test::textAt(con, zone.row, zone.column, zone.width), std::string(1, zone.keys.at(0)[0]));
    EXPECT_EQ(question.spoken, "Echt? J of N.");
}

TEST(PressZones, TheJAndTheNOfEveryQuestion) {
    TestGame t;
    t.start();
    // "Speler 1: ............... COMPUTER? (J/N)" from column 20: the J at 57.
    expectZones(zonesWhileWaiting(t, [&] { setUpPlayers(t.game); }),
                {{14, 56, {}}, {14, 57, {"J"}}, {14, 58, {}}, {14, 59, {"N"}}, {14, 60, {}}});

    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestGame m(mono);
        m.start();
        if (!mono) m.con.setTextMode(40);
        // "║  Spel afbreken? (J/N)  ║" from column 7 (27 on the monochrome
        // screen): the J 19 cells on.
        const int j = (mono ? 27 : 7) + 19;
        const PressZones abort = zonesWhileWaiting(m, [&] { confirmAbort(m.game); });
        expectZones(abort, {{13, j, {"J"}}, {13, j + 2, {"N"}}, {13, j + 1, {}}, {12, j, {}}});
        EXPECT_EQ(abort.spoken, "Spel afbreken? J of N.");
    }
}

TEST(PressZones, ClicksPlayTheSetUpAsKeysWould) {
    TestGame t;
    t.start();
    // Speler 1: N, then a name typed and corrected by a press on its
    // second letter; Speler 2: a press on the J.
    t.con.clickAt(1, 14, 59);
    t.con.keysAt(3, {"A", "n", "n", "a"}, 1);
    t.con.clickAt(8, 14, 47);
    t.con.keysAt(10, {"X", keys::enter}, 1);
    t.con.clickAt(13, 16, 57);
    setUpPlayers(t.game);
    EXPECT_EQ(t.state().playerName[1], "AXna");
    EXPECT_EQ(t.state().playerName[2], "COMPUTER");
    EXPECT_EQ(t.con.clicksDropped(), 0u);
    EXPECT_TRUE(t.con.tones().empty());
    // Nothing waits any more: no zone is left behind.
    EXPECT_TRUE(t.con.pressZones().empty());
}

TEST(PressZones, TheNameFieldMovesTheCursorAsLeftAndRightWould) {
    TestGame t;
    t.start();
    t.con.setColours(0, 7);
    t.con.moveCursor(14, 46);
    t.con.keysAt(1, {"J", "o"}, 1);
    PressZones field;
    t.con.onTick([&](HeadlessConsole& con) {
        if (con.now() == 4) field = con.pressZones();
    });
    t.con.keyAt(6, keys::enter);
    editField(t.game, 8);
    // The cursor stands after "Jo", at 48.
    expectZones(field, {{14, 46, {keys::left, keys::left}},
                        {14, 48, {}},
                        {14, 51, {keys::right, keys::right, keys::right}},
                        {14, 53, std::vector<Key>(5, keys::right)},
                        {14, 54, {}},
                        {13, 46, {}}});
    EXPECT_TRUE(field.zones[0].typing);
    EXPECT_EQ(field.zones[0].label, "Naam typen");
}

TEST(PressZones, ABoardCellStandsForItsPick) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestGame t(mono);
        prepareMove(t);
        const PressZones board = zonesWhileWaiting(t, [&] { readHumanMove(t.game); });
        // Cells 6 columns apart on the 40-column screen, 8 on the monochrome
        // one; each frame 5 wide and 3 high, centred on the mark.
        const int c1 = mono ? 32 : 14, step = mono ? 8 : 6;
        // Cells picked 1 to 9, row by row, wherever the frame stands.
        expectZones(board, {{8, c1, {keys::pick(1)}},
                            {7, c1 - 2, {keys::pick(1)}},
                            {9, c1 + 2, {keys::pick(1)}},
                            {8, c1 + step, {keys::pick(2)}},
                            {12, c1, {keys::pick(4)}},
                            {17, c1 + 2 * step + 2, {keys::pick(9)}},
                            {18, c1, {}},
                            {6, c1, {}}});
        // The round's first turn: the round announced first.
        EXPECT_EQ(board.spoken,
                  "Ronde 1 van 1. Anna speelt X, Bob speelt O. Anna begint. Anna (X): Geef Uw zet. "
                  "rij 1, kolom 1, leeg");
        std::vector<std::string> soft;
        for (const PressZone& z : board.zones)
            if (z.softKey) soft.push_back(z.label);
        EXPECT_EQ(soft, (std::vector<std::string>{"Omhoog", "Links", "Rechts", "Omlaag", "Zetten"}));
        // The frame's cell, and it alone, is where the selection stands.
        for (const PressZone& z : board.zones)
            EXPECT_EQ(z.selected, z.row == 7 && z.column == c1 - 2) << z.label;
    }
}

TEST(PressZones, ClicksOnTheBoardMoveTheFrameAndPlaceTheMark) {
    struct Case {
        const char* what;
        bool occupied;  // cell 2,3 already holds Bob's O
        int row, column, beeps, clicks;
    };
    for (const Case& k : {Case{"an empty cell", false, 2, 3, 0, 1},
                          Case{"an occupied cell, then Enter elsewhere", true, 2, 2, 1, 2}}) {
        SCOPED_TRACE(k.what);
        TestGame t;
        prepareMove(t);
        if (k.occupied) t.state().board[2][3] = 2;
        const long t0 = t.con.now();
        t.con.clickAt(t0 + 1, 12, 26);  // the mark's cell of row 2, column 3
        // The frame goes to the cell in one step (one click). On the
        // occupied cell Enter beeps and the frame stays there; a press on
        // the middle cell then moves it left once and places.
        if (k.occupied) t.con.clickAt(t0 + 30, 12, 20);
        readHumanMove(t.game);
        EXPECT_EQ(t.state().moveRow, k.row);
        EXPECT_EQ(t.state().moveColumn, k.column);
        EXPECT_EQ(countTones(t.con, 200, 2), k.beeps);
        EXPECT_EQ(countTones(t.con, 100, 0.5), k.clicks);
        EXPECT_EQ(countTones(t.con, 500, 3), 1);
        EXPECT_TRUE(t.con.pressZones().empty());
    }
}

// The selection follows the frame, moved by an arrow or by a tap on an
// occupied cell (which keeps the frame there).
TEST(PressZones, TheSelectionStandsOnTheFramesCell) {
    TestGame t;
    prepareMove(t);
    t.state().board[3][3] = 2;
    std::vector<std::string> selected;
    t.con.onTick([&](HeadlessConsole& con) {
        for (const PressZone& z : con.pressZones().zones)
            if (z.selected && (selected.empty() || selected.back() != z.label)) selected.push_back(z.label);
    });
    const long t0 = t.con.now();
    t.con.keysAt(t0 + 1, {keys::right, keys::down}, 3);
    t.con.clickAt(t0 + 9, 16, 26);  // the mark's cell of row 3, column 3
    t.con.setIdleLimit(20);
    EXPECT_THROW(readHumanMove(t.game), OutOfInput);
    EXPECT_EQ(selected, (std::vector<std::string>{"rij 1, kolom 1", "rij 1, kolom 2", "rij 2, kolom 2",
                                                   "rij 3, kolom 3"}));
}

TEST(PressZones, TheFramesCellIsSpokenWhenItMoves) {
    TestGame t;
    prepareMove(t);
    t.state().board[1][2] = 2;
    std::vector<std::string> spoken;
    t.con.onTick([&](HeadlessConsole& con) {
        const std::string& now = con.pressZones().spoken;
        if (!now.empty() && (spoken.empty() || spoken.back() != now)) spoken.push_back(now);
    });
    // Up at the top edge beeps and says nothing new.
    t.con.keysAt(t.con.now() + 1, {keys::up, keys::right, keys::down, keys::enter}, 3);
    readHumanMove(t.game);
    EXPECT_EQ(spoken, (std::vector<std::string>{
                          "Ronde 1 van 1. Anna speelt X, Bob speelt O. Anna begint. Anna (X): Geef "
                          "Uw zet. rij 1, kolom 1, leeg",
                          "rij 1, kolom 2, O", "rij 2, kolom 2, leeg"}));
}

TEST(PressZones, TheAbortDialogAnswersPressesAndPutsTheBoardBack) {
    TestGame t;
    prepareMove(t);
    const long t0 = t.con.now();
    t.con.keyAt(t0 + 1, keys::escape);
    t.con.clickAt(t0 + 6, 13, 28);  // the N of "(J/N)"
    t.con.clickAt(t0 + 12, 12, 20);  // then the middle cell
    readHumanMove(t.game);
    EXPECT_EQ(t.state().moveRow, 2);
    EXPECT_EQ(t.state().moveColumn, 2);
    EXPECT_EQ(countTones(t.con, 200, 2), 0);

    TestGame j;
    prepareMove(j);
    const long j0 = j.con.now();
    j.con.keyAt(j0 + 1, keys::escape);
    j.con.clickAt(j0 + 6, 13, 26);  // the J
    EXPECT_THROW(readHumanMove(j.game), AbandonToMainMenu);
    EXPECT_TRUE(j.con.pressZones().empty());
}

TEST(PressZones, AnyKeyWaitsTakeAPressAnywhere) {
    TestGame t;
    t.start();
    GameState& s = t.state();
    s.playerName[1] = "Anna";
    s.playerName[2] = "COMPUTER";
    s.roundsPerMatch = 10;
    s.score[1] = 6.5f;
    s.score[2] = 3.5f;
    t.con.setTextMode(40);
    PressZones results;
    t.con.onTick([&](HeadlessConsole& con) {
        if (!con.pressZones().empty()) results = con.pressZones();
    });
    t.con.clickAt(3, 1, 1);
    showResults(t.game);
    expectZones(results, {{1, 1, {keys::enter}}, {25, 40, {keys::enter}}, {25, 41, {}}});
    EXPECT_EQ(results.spoken,
              "Uitslag na 10 ronden: 1. Anna   6.5, 2. COMPUTER   3.5. Druk op een toets.");
    EXPECT_EQ(results.zones[0].label, "Verder");
}

TEST(PressZones, TheInstructionsKeyBar) {
    TestGame t;
    t.start();
    // " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   "
    // from column 5 of row 22.
    expectZones(zonesWhileWaiting(t, [&] { showInstructions(t.game); }),
                {{22, 6, {keys::escape}},
                 {22, 20, {keys::escape}},
                 {22, 21, {}},
                 {22, 26, {keys::pageUp}},
                 {22, 45, {keys::pageUp}},
                 {22, 51, {keys::pageDown}},
                 {22, 72, {keys::pageDown}},
                 {22, 73, {}},
                 {10, 30, {}}});

    TestGame p;
    p.start();
    std::vector<int> pages;
    p.con.onTick([&](HeadlessConsole& con) {
        const std::string& spoken = con.pressZones().spoken;
        if (spoken.rfind("Instrukties, pagina ", 0) == 0) {
            const int page = spoken[20] - '0';
            if (pages.empty() || pages.back() != page) pages.push_back(page);
        }
    });
    // PgDn twice, PgUp (refused on page 1 first: a beep), then Esc.
    p.con.clickAt(1, 22, 26);
    p.con.clickAt(3, 22, 51);
    p.con.clickAt(5, 22, 51);
    p.con.clickAt(7, 22, 26);
    p.con.clickAt(9, 22, 6);
    showInstructions(p.game);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(countTones(p.con, 200, 2), 1);
}

TEST(PressZones, APressWhileNothingWaitsIsDropped) {
    TestGame t;
    prepareMove(t);
    GameState& s = t.state();
    s.moveRow = 1;
    s.moveColumn = 1;
    // placeMark pauses four times a quarter second: no zone, so a press on
    // a cell then is lost and never becomes keys for the next wait.
    t.con.clickAt(t.con.now() + 2, 12, 20);
    placeMark(t.game);
    EXPECT_EQ(t.con.clicksDropped(), 1u);
    EXPECT_EQ(t.con.keysLeft(), 0u);
}

TEST(PressZones, APressGoesIntoTheBufferWholeOrNotAtAll) {
    TypeAhead buffer;
    for (int i = 0; i < 12; ++i) buffer.push("a");
    PressZone corner;
    corner.keys = {keys::down, keys::down, keys::right, keys::enter};
    EXPECT_FALSE(pushPress(buffer, corner));
    EXPECT_EQ(buffer.size(), 12u);
    corner.keys.pop_back();
    EXPECT_TRUE(pushPress(buffer, corner));
    EXPECT_EQ(buffer.size(), 15u);
}

TEST(PressZones, AClickIsAPressAndAReleaseOnTheSameZone) {
    HeadlessConsole con;
    PressZones zones;
    zones.zones.push_back(textZone(15, 28, "1. Spelen", {"1"}, "Spelen"));
    zones.zones.push_back(textZone(16, 28, "2. Lezen", {"2"}, "Lezen"));
    con.declarePressZones(zones);

    ClickTracker click;
    click.press(con, 15, 28);
    const PressZone* zone = click.release(con, 15, 36);  // slid along the line
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->keys, std::vector<Key>{"1"});

    click.press(con, 15, 28);
    EXPECT_EQ(click.release(con, 16, 28), nullptr);  // onto the next line
    EXPECT_EQ(click.release(con, 15, 28), nullptr);  // a release alone
    click.press(con, 10, 10);
    EXPECT_EQ(click.release(con, 10, 10), nullptr);  // outside every zone

    // Pressed on one screen, released on the next: no click.
    click.press(con, 15, 28);
    con.declarePressZones({});
    con.declarePressZones(zones);
    EXPECT_EQ(click.release(con, 15, 28), nullptr);
    // The same declaration again is no new screen.
    click.press(con, 16, 30);
    con.declarePressZones(zones);
    ASSERT_NE(click.release(con, 16, 30), nullptr);
}

}  // namespace
}  // namespace mk
