/*
 * Drives the set-up of a match with scripted keys: the name field, the questions for both players,
 * and the menus for level and number of rounds. Each dialog discards the keys typed before it
 * opened, so script spaces its keys one tick apart, starting on the next tick. The dialogs block
 * until they are answered; a test that wants to look at one still waiting lets the keys run out
 * and catches OutOfInput. Escape leaves a dialog with AbandonToMainMenu, and the results are read
 * from the game state, the screen, the cursor and the recorded tones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "setup/setup.hpp"
#include "shell/shell.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

using test::hasColours;
using test::hasText;
using test::TestGame;

// The characters of `text` as keys, one each.
std::vector<Key> chars(std::string_view text) {
    std::vector<Key> out;
    // The cast keeps characters from 128 up positive where char is signed. The text holds code
    // page 437 bytes, one per key, not UTF-8.
    for (char c : text) out.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return out;
}

// Takes the left side by value and appends to that copy, so that scripts can be chained from
// several pieces without changing the originals.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keys that arrive one tick apart from the next tick on, so that each one
// comes after the drain of the dialog that is meant to read it.
void script(HeadlessConsole& con, const std::vector<Key>& keys) {
    // The order of the keys is also their timing: the first arrives at now + 1, the second at now
    // + 2, and so on.
    con.keysAt(con.now() + 1, keys, 1);
}

// ------------------------------------------------------------ name field

struct FieldCase {
    const char* what;
    std::vector<Key> keys;
    const char* shown;  // the field's cells, UTF-8, without the padding
    int cursorColumn;   // the field starts at column 46 (width 8) or 10 (width 3)
    int width = 8;
};

TEST(NameField, KeyScriptsGiveTextAndCursor) {
    // The cursor column is the field's first column plus the position in the text: "Jo", two steps
    // right and "x" make five cells, so 46 + 5 = 51. In a full field it stands just past the last
    // cell, at 54. Insert in a full field pushes the last letter out. The literal "Ren\x82" "e" is
    // split because a hex escape would otherwise take the following e as another digit.
    const std::vector<FieldCase> cases = {
        {"nothing typed", {}, "", 46},
        {"nine letters into eight cells", chars("ABCDEFGHI"), "ABCDEFGH", 54},
        {"Home then a letter overwrites", chars("Jan") + std::vector<Key>{keys::home, "P"}, "Pan", 47},
        {"Right after the end types blanks",
         chars("Jo") + std::vector<Key>{keys::right, keys::right, "x"}, "Jo  x", 51},
        {"Right stops at the field's end", std::vector<Key>(10, keys::right), "        ", 54},
        {"Right inside the text only moves",
         chars("ab") + std::vector<Key>{keys::home, keys::right}, "ab", 47},
        {"Insert at the start of a full field",
         chars("ABCDEFGH") + std::vector<Key>{keys::home, keys::insert}, " ABCDEFG", 46},
        {"Insert inside the text",
         chars("ABC") + std::vector<Key>{keys::left, keys::insert}, "AB C", 48},
        {"Insert after the end does nothing", chars("AB") + std::vector<Key>{keys::insert}, "AB", 48},
        {"Insert on an empty field opens one blank", {keys::insert, keys::end}, " ", 47},
        {"Delete on the last character",
         chars("ABC") + std::vector<Key>{keys::left, keys::del}, "AB", 48},
        {"Delete after the end", chars("AB") + std::vector<Key>{keys::del}, "AB", 48},
        {"Delete and Backspace on an empty field", {keys::del, keys::backspace}, "", 46},
        {"Backspace at the first position",
         chars("AB") + std::vector<Key>{keys::home, keys::backspace}, "AB", 46},
        {"Backspace inside the text",
         chars("ABC") + std::vector<Key>{keys::left, keys::backspace}, "AC", 47},
        {"Left stops at the first cell", {keys::left, keys::left}, "", 46},
        {"End on a full field", chars("ABCDEFGH") + std::vector<Key>{keys::home, keys::end},
         "ABCDEFGH", 54},
        {"keys that do nothing",
         chars("AB") + std::vector<Key>{keys::up, keys::down, keys::f1, keys::f10, keys::tab,
                                        keys::pageUp, keys::pageDown, Key::character('\x01')},
         "AB", 48},
        {"PC characters 128 and up are typed", chars("Ren\x82" "e\xFF"), "Renée\u00A0", 52},
        {"a field of another width and place", chars("ABCD"), "ABC", 13, 3},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = c.width == 8 ? 14 : 5;
        const int column = c.width == 8 ? 46 : 10;
        // The padding is counted in converted characters, since é is two bytes in UTF-8 but one
        // cell on screen: "Renée" with the no-break space fills 6 cells and gets 2 blanks. The
        // expected text must not be longer than the field, or the subtraction would wrap round.
        const std::string expected =
            cp437(c.shown) + std::string(c.width - cp437(c.shown).size(), ' ');

        // While waiting: the text in the field and the cursor visible at p.
        {
            TestGame t;
            t.start();
            // Without Enter or Escape editField keeps waiting, so a short idle limit ends the call
            // and leaves the screen as it was during the wait.
            t.con.setIdleLimit(3);
            t.con.setColours(0, 7);
            t.con.moveCursor(row, column);
            t.con.type("ZZ");  // typed before the field opened: discarded
            script(t.con, c.keys);
            EXPECT_THROW(editField(t.game, c.width), OutOfInput);
            EXPECT_TRUE(hasText(t.con, row, column, cp437ToUtf8(expected), 0, 7));
            EXPECT_EQ(t.con.cursorRow(), row);
            EXPECT_EQ(t.con.cursorColumn(), c.cursorColumn);
            EXPECT_TRUE(t.con.cursorVisible());
        }
        // After Enter: the text padded to the width, the cursor hidden at
        // the field's first cell.
        {
            // A fresh game, as the first one was broken off in the middle of the field. The same
            // keys are played again, now closed with Enter.
            TestGame t;
            t.start();
            t.con.moveCursor(row, column);
            script(t.con, c.keys + std::vector<Key>{keys::enter});
            // The field returns its text at full width; removing the trailing blanks is a separate
            // step, tested further down.
            EXPECT_EQ(editField(t.game, c.width), expected);
            EXPECT_FALSE(t.con.cursorVisible());
            EXPECT_EQ(t.con.cursorColumn(), column);
        }
    }
}

TEST(NameField, EscapeAbandonsTheSetUpWithTheCursorHidden) {
    TestGame t;
    t.start();
    t.con.moveCursor(14, 46);
    script(t.con, chars("Al") + std::vector<Key>{keys::escape});
    // The letters typed before Escape do not matter: the call ends with the exception and no text
    // is returned.
    EXPECT_THROW(editField(t.game, 8), AbandonToMainMenu);
    EXPECT_FALSE(t.con.cursorVisible());
}

TEST(NameField, TrimTrailingBlanks) {
    // Leading and inner blanks must survive, so " Bo  " becomes " Bo"; a name of blanks alone
    // becomes empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"        ", ""}, {"", ""}, {"Ann", "Ann"}, {" Bo  ", " Bo"}, {"A B  ", "A B"}};
    for (const auto& [in, out] : cases) {
        const std::string s = trimTrailingBlanks(in);
        EXPECT_EQ(s, out) << '"' << in << '"';
    }
}

// ------------------------------------------------------------ player set-up

struct SetUpCase {
    const char* what;
    std::vector<Key> keys;
    std::string name1;
    std::string name2;
    int beeps;
};

TEST(PlayerSetUp, AnswersAndNames) {
    const std::vector<Key> enter{keys::enter};
    // The beeps can be followed in the third case: up, x, Enter and F1 are refused at the first
    // question and 5 at the second, which makes five. Keys that the name field ignores make no
    // sound, so the Alt case has a single beep, from the question. An empty or blank name turns
    // into "Speler" and the player's number.
    const std::vector<SetUpCase> cases = {
        {"J and J in either case", {"j", "J"}, "COMPUTER", "COMPUTER", 0},
        {"an empty and a blank name", std::vector<Key>{"n", keys::enter, "N"} + chars("   ") + enter,
         "Speler 1", "Speler 2", 0},
        {"leading blank kept, trailing removed; refused keys beep",
         std::vector<Key>{keys::up, "x", keys::enter, keys::f1, "n"} + chars(" Bo  ") + enter +
             std::vector<Key>{"5", "j"},
         " Bo", "COMPUTER", 5},
        {"COMPUTER typed in capitals, and in mixed case",
         std::vector<Key>{"n"} + chars("COMPUTER") + enter + std::vector<Key>{"n"} +
             chars("Computer") + enter,
         "COMPUTER", "Computer", 0},
        {"Alt+A (an extended key) refused by the question, nothing in the name field",
         std::vector<Key>{keys::extended(30), "n", keys::extended(30), "B", keys::extended(24), "o",
                          keys::enter, "j"},
         "Bo", "COMPUTER", 1},
        {"a name with a PC character", std::vector<Key>{"n"} + chars("Ren\x82" "e") + enter + std::vector<Key>{"j"},
         "Ren\x82" "e", "COMPUTER", 0},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        t.start();
        script(t.con, c.keys);
        setUpPlayers(t.game);
        EXPECT_EQ(t.state().playerName[1], c.name1);
        EXPECT_EQ(t.state().playerName[2], c.name2);
        EXPECT_EQ(test::countTones(t.con, 200, 2), c.beeps);
        // The total is compared as well, so that a tone of another pitch or length cannot slip
        // through.
        EXPECT_EQ(t.con.tones().size(), static_cast<std::size_t>(c.beeps));
        // An empty queue shows that the dialogs took exactly the scripted keys; a leftover would
        // mean that set-up ended too early.
        EXPECT_EQ(t.con.keysLeft(), 0u);
    }
}

TEST(PlayerSetUp, TypedNameComputerMakesAComputerPlayer) {
    TestGame t;
    t.start();
    // Both players answer that they are persons; what counts is the name, and only in capitals.
    script(t.con, std::vector<Key>{"n"} + chars("COMPUTER") + std::vector<Key>{keys::enter, "n"} +
                      chars("computer") + std::vector<Key>{keys::enter});
    setUpPlayers(t.game);
    EXPECT_TRUE(t.state().isComputer(1));
    EXPECT_FALSE(t.state().isComputer(2));
    EXPECT_TRUE(t.state().computerPlays());
}

TEST(PlayerSetUp, DiscardsKeysTypedBeforeEachQuestion) {
    TestGame t;
    t.start();
    // If this key were kept, player 1 would be the computer instead of getting the name A.
    t.con.type("j");  // before the first question
    t.con.keyAt(1, "n");
    t.con.keyAt(2, "A");
    t.con.keyAt(3, keys::enter);
    // Arrives in the same tick as the Enter, so it is waiting when the second question opens and
    // has to be dropped. The n one tick later is the real answer, and the lone Enter after it
    // gives the default name.
    t.con.keyAt(3, "j");  // with the Enter, before the second question
    t.con.keyAt(4, "n");
    t.con.keyAt(5, keys::enter);
    setUpPlayers(t.game);
    EXPECT_EQ(t.state().playerName[1], "A");
    EXPECT_EQ(t.state().playerName[2], "Speler 2");
    EXPECT_TRUE(t.con.tones().empty());
}

TEST(PlayerSetUp, CursorShowsOnlyInTheNameField) {
    TestGame t;
    t.start();
    bool visibleOutsideField = false;
    int visibleTicks = 0;
    // Looks at the cursor on every tick, because a check after the call would miss a cursor shown
    // for a moment at a question.
    t.con.onTick([&](HeadlessConsole& c) {
        if (!c.cursorVisible()) return;
        ++visibleTicks;
        // Column 54 is allowed too: it lies just past the eighth cell, where the cursor stands
        // when the field is full.
        const bool inField = (c.cursorRow() == 14 || c.cursorRow() == 16) &&
                             c.cursorColumn() >= 46 && c.cursorColumn() <= 54;
        visibleOutsideField |= !inField;
    });
    // The refused up key keeps each question open a tick longer, which gives the callback more
    // chances to catch a cursor there.
    script(t.con, {keys::up, "n", "A", keys::enter, keys::up, "n", "B", keys::enter});
    setUpPlayers(t.game);
    EXPECT_FALSE(visibleOutsideField);
    EXPECT_EQ(visibleTicks, 4);  // each field waited for a letter and Enter
    EXPECT_FALSE(t.con.cursorVisible());
}

TEST(PlayerSetUp, EscapeAbandonsAtEitherQuestionAndInTheField) {
    // One Escape for each kind of place. Inside the name field the cursor is on at that moment, so
    // this case also shows that it is switched off on the way out.
    const std::vector<std::pair<const char*, std::vector<Key>>> cases = {
        {"player 1's question", {keys::escape}},
        {"player 1's name", {"n", "A", keys::escape}},
        {"player 2's question", {"j", keys::escape}},
    };
    for (const auto& [what, keys] : cases) {
        SCOPED_TRACE(what);
        TestGame t;
        t.start();
        script(t.con, keys);
        EXPECT_THROW(setUpPlayers(t.game), AbandonToMainMenu);
        EXPECT_FALSE(t.con.cursorVisible());
    }
}

TEST(PlayerSetUp, FilledInPanelFixtures) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestGame t(mono);
        t.start();
        // The title screen and the menu are gone through first, so that the fixture shows the
        // whole screen as a player would see it, not just the panel's text.
        showTitleScreen(t.game);
        script(t.con, std::vector<Key>{"1", "n"} + chars("Ren\x82" "e") +
                          std::vector<Key>{keys::enter, "j"});
        showMainMenu(t.game);
        setUpPlayers(t.game);
        EXPECT_TRUE(test::matchesFixture(t.con, mono ? "setup_mono" : "setup_colour"));
        const int bg = mono ? 0 : 4;
        EXPECT_TRUE(hasText(t.con, 14, 20, "Speler 1: Wat is Uw naam? ", 15, bg));
        EXPECT_TRUE(hasText(t.con, 14, 46, "Renée   ", 0, 7));
        // The question "COMPUTER? (J/N)" covered columns 46 to 60 and the name covers 46 to 53, so
        // blanks from 54 on show that the rest of the question was erased.
        EXPECT_TRUE(hasText(t.con, 14, 54, std::string(16, ' '), 15, bg));
        EXPECT_TRUE(hasText(t.con, 16, 20, "Speler 2: ............... ", 15, bg));
        EXPECT_TRUE(hasText(t.con, 16, 46, "COMPUTER", 0, 7));
        EXPECT_TRUE(hasText(t.con, 16, 54, std::string(16, ' '), 15, bg));
        for (int row : {11, 12, 13, 15, 17, 18, 19, 20, 21, 22})
            EXPECT_TRUE(hasText(t.con, row, 5, std::string(71, ' '), 15, bg));
        EXPECT_EQ(t.state().playerName[1], "Ren\x82" "e");
    }
}

TEST(PlayerSetUp, QuestionLineAndDefaultNameOnScreen) {
    TestGame t;
    t.start();
    showTitleScreen(t.game);
    t.con.setIdleLimit(3);
    // Enter on an empty field: the default name must also be written into the field on screen, not
    // just stored.
    script(t.con, {"n", keys::enter});
    // Player 2's question stays open when the script runs out.
    EXPECT_THROW(setUpPlayers(t.game), OutOfInput);
    EXPECT_TRUE(hasText(t.con, 14, 46, "Speler 1", 0, 7));
    EXPECT_TRUE(hasText(t.con, 16, 20, "Speler 2: ............... COMPUTER? (J/N)", 15, 4));
    EXPECT_FALSE(t.con.cursorVisible());
}

TEST(PlayerSetUp, EscapeInTheSetUpBringsTheMenuBackWithoutTheTitle) {
    TestGame t;
    t.start();
    bool sawSetUp = false, menuAgain = false, titleKept = false, panelCleared = false;
    // The main loop does not return between set-up and menu, so the screen is examined from the
    // tick callback. The flags make it a sequence: first the set-up is seen and marked, then the
    // first menu after that is inspected once.
    t.con.onTick([&](HeadlessConsole& c) {
        if (!sawSetUp && test::textAt(c, 14, 20, 9) == "Speler 1:") {
            sawSetUp = true;
            // A mark on row 25, which only a redrawn title screen would wipe.
            DisplayMemory m;
            c.copyScreenOut(m);
            // Row 25, column 1: the cells are stored by row from zero, 80 to a row, so index 24 *
            // 80 is the start of the last row.
            m[24 * 80].ch = '#';
            c.copyScreenIn(m);
        } else if (sawSetUp && !menuAgain &&
                   test::textAt(c, 15, 28, 31) == "1. Molvelderskampioentje spelen") {
            menuAgain = true;
            titleKept = c.readCharacter(25, 1) == '#';
            panelCleared = test::textAt(c, 14, 20, 50) == std::string(50, ' ');
        }
    });
    // The 1 opens the set-up, Escape comes at player 2's question, and the 9 quits from the menu
    // that returns; without it the main loop would go on waiting.
    script(t.con, {"1", "n", "A", keys::enter, keys::escape, "9"});
    runMainLoop(t.game);
    EXPECT_TRUE(menuAgain);
    EXPECT_TRUE(titleKept);
    EXPECT_TRUE(panelCleared);
    // Giving up the set-up does not undo what was entered: player 1's name stays.
    EXPECT_EQ(t.state().playerName[1], "A");
    EXPECT_EQ(t.state().quitRequested, 1);
    EXPECT_TRUE(t.con.tones().empty());
}

// ------------------------------------------------------- level and rounds

TEST(LevelMenu, SkippedForTwoPersons) {
    TestGame t;
    t.start();
    // A level other than the 3 still in the queue, so that a menu that wrongly opened and took
    // that key would change it.
    t.state().level = 2;
    script(t.con, {"n", keys::enter, "n", keys::enter, "3"});
    setUpPlayers(t.game);
    DisplayMemory before;
    t.con.copyScreenOut(before);
    chooseLevel(t.game);
    // Nothing drawn, no key taken and no level changed together prove that the menu was skipped;
    // the 3 is left for the round menu, which turns it into 100 rounds.
    EXPECT_EQ(t.con.memory(), before);
    EXPECT_EQ(t.con.keysLeft(), 1u);
    EXPECT_EQ(t.state().level, 2);
    chooseRoundCount(t.game);
    EXPECT_EQ(t.state().roundsPerMatch, 100);
    EXPECT_EQ(t.state().level, 2);
}

TEST(LevelMenu, AsksWhenTheComputerPlaysEitherSide) {
    // Player 1 as the computer on a colour display, player 2 on a monochrome one.
    for (int computer : {1, 2}) {
        TestGame t(computer == 2);
        t.start();
        t.state().playerName[1] = computer == 1 ? "COMPUTER" : "Ann";
        // With player 1 as the computer, player 2 is called "Computer" in mixed case, which counts
        // as a person.
        t.state().playerName[2] = computer == 2 ? "COMPUTER" : "Computer";
        t.con.type("2");  // typed before the menu: neither chooses nor beeps
        // Six keys that are no choice, each good for one beep, then the choice itself. Had the
        // earlier 2 been read, the level would be 2 and the menu gone before the first beep.
        script(t.con, {"0", "4", "9", "a", keys::up, keys::enter, "3"});
        chooseLevel(t.game);
        EXPECT_EQ(t.state().level, 3);
        EXPECT_EQ(test::countTones(t.con, 200, 2), 6);
        const int bg = computer == 2 ? 0 : 4;
        EXPECT_TRUE(hasText(t.con, 15, 33, "1. Beginners", 15, bg));
        EXPECT_TRUE(hasText(t.con, 16, 33, "2. Gevorderden", 15, bg));
        EXPECT_TRUE(hasText(t.con, 17, 33, "3. Experts", 15, bg));
        EXPECT_TRUE(hasText(t.con, 20, 31, "Kies het spelniveau", 15, bg));
        EXPECT_TRUE(hasColours(t.con, 11, 5, 71, 15, bg));
        EXPECT_TRUE(hasColours(t.con, 22, 5, 71, 15, bg));
        EXPECT_FALSE(t.con.cursorVisible());
    }
}

TEST(RoundCountMenu, DigitsGiveOneTenOrAHundredRounds) {
    const std::vector<std::pair<Key, int>> cases = {{Key("1"), 1}, {Key("2"), 10}, {Key("3"), 100}};
    for (const auto& [key, rounds] : cases) {
        TestGame t;
        t.start();
        // An early 1 would choose one round if it were not discarded; the cases with 10 and 100
        // rounds would then fail.
        t.con.type("1");
        script(t.con, {"4", key});
        chooseRoundCount(t.game);
        EXPECT_EQ(t.state().roundsPerMatch, rounds);
        EXPECT_EQ(test::countTones(t.con, 200, 2), 1);
        EXPECT_TRUE(hasText(t.con, 15, 34, "1. 1 ronde", 15, 4));
        EXPECT_TRUE(hasText(t.con, 16, 34, "2. 10 ronden", 15, 4));
        EXPECT_TRUE(hasText(t.con, 17, 34, "3. 100 ronden", 15, 4));
        EXPECT_TRUE(hasText(t.con, 20, 27, "Kies het aantal spelronden", 15, 4));
    }
}

TEST(LevelAndRoundCountMenus, EscapeAbandonsTheSetUp) {
    TestGame t;
    t.start();
    t.state().playerName[1] = "COMPUTER";
    t.state().level = 1;
    // One Escape per menu: the first ends chooseLevel, and the second arrives a tick later, when
    // chooseRoundCount is waiting.
    script(t.con, {keys::escape, keys::escape});
    EXPECT_THROW(chooseLevel(t.game), AbandonToMainMenu);
    EXPECT_EQ(t.state().level, 1);
    t.state().roundsPerMatch = 10;
    EXPECT_THROW(chooseRoundCount(t.game), AbandonToMainMenu);
    // Escape must leave the earlier setting alone, for the level above as well as for the number
    // of rounds.
    EXPECT_EQ(t.state().roundsPerMatch, 10);
}

}  // namespace
}  // namespace mk
