// The reading mode's words: the lines the terminal writes for a screen
// reader, from the waiting screens' declarations, on the headless console.
// A whole match is held as a transcript (every line written, with the keys
// between) in tests/fixtures/reading/; run with MK_UPDATE_FIXTURES=1 to
// write it afresh, and read it through before keeping it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "game/random.hpp"
#include "headless/headless_console.hpp"
#include "shell/shell.hpp"
#include "support/test_game.hpp"
#include "terminal/reading_narration.hpp"

#ifndef MK_FIXTURE_DIR
#define MK_FIXTURE_DIR "tests/fixtures"
#endif

namespace mk {
namespace {

// ------------------------------------------------------------ the words

TEST(ReadingEncoding, UsesTheTerminalsEncodingOrPlainAscii) {
    struct Case {
        const char* text;
        bool utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"Geef Uw zet.", true, "Geef Uw zet."},
        {"Geef Uw zet.", false, "Geef Uw zet."},
        {"André (X) zette op rij 1", true, "André (X) zette op rij 1"},
        {"André (X) zette op rij 1", false, "Andre (X) zette op rij 1"},
        {"Ëlla, Çé, ß", false, "Ella, Ce, ss"},
        {"a – b ‘c’ “d”", false, "a - b 'c' \"d\""},
        {"█ ░", false, "? ?"},
        {"█ ░", true, "█ ░"},
        // Control characters never reach the terminal, nor broken UTF-8.
        {"a\x1b[2Jb\r\nc", true, "a[2Jbc"},
        {"a\xC3", true, "a"},
        {"a\x80z", false, "az"},
    };
    for (const Case& c : cases) EXPECT_EQ(forTerminalEncoding(c.text, c.utf8), c.expected) << c.text;
}

TEST(ReadingEncoding, TheLocaleNamesUtf8) {
    EXPECT_TRUE(localeIsUtf8(nullptr, nullptr, "nl_NL.UTF-8"));
    EXPECT_TRUE(localeIsUtf8(nullptr, "C.utf8", "POSIX"));
    EXPECT_TRUE(localeIsUtf8("", "", "en_US.utf-8"));
    // LC_ALL before LC_CTYPE before LANG.
    EXPECT_FALSE(localeIsUtf8("C", "C.UTF-8", "nl_NL.UTF-8"));
    EXPECT_FALSE(localeIsUtf8(nullptr, "nl_NL.ISO-8859-1", "nl_NL.UTF-8"));
    EXPECT_FALSE(localeIsUtf8(nullptr, nullptr, nullptr));
}

// A console that shows nothing and only declares, for the narrator alone.
class DeclaringConsole : public HeadlessConsole {
public:
    using HeadlessConsole::HeadlessConsole;
};

PressZones spokenZones(const std::string& spoken) {
    PressZones zones;
    zones.spoken = spoken;
    return zones;
}

PressZones field(const std::string& text, int caret, const std::string& spoken) {
    PressZones zones;
    zones.spoken = spoken;
    zones.fieldText = text;
    zones.fieldCaret = caret;
    zones.zones.push_back({1, 1, 8, 1, {keys::enter}, "Naam typen", true, true});
    return zones;
}

using Lines = std::vector<std::string>;

TEST(ReadingNarrator, SaysEachDeclarationOnceAndNothingWhileNothingChanges) {
    DeclaringConsole con;
    ReadingNarrator narrator;
    EXPECT_EQ(narrator.observe(con), Lines{});  // nothing declared yet
    con.declarePressZones(spokenZones("Kies een mogelijkheid: 1. Spelen."));
    EXPECT_EQ(narrator.observe(con), Lines{"Kies een mogelijkheid: 1. Spelen."});
    EXPECT_EQ(narrator.observe(con), Lines{});
    narrator.keyTaken("7");  // refused: the same screen goes on waiting
    EXPECT_EQ(narrator.observe(con), Lines{});
    // A pause between declares nothing; the next screen is new.
    con.declarePressZones({});
    EXPECT_EQ(narrator.observe(con), Lines{});
    con.declarePressZones(spokenZones("Spel afbreken? J of N."));
    con.declarePressZones(spokenZones("Speler 1: computer? J of N."));
    // Only what waits when the console looks: a declaration gone before
    // then was never waited on.
    EXPECT_EQ(narrator.observe(con), Lines{"Speler 1: computer? J of N."});
}

TEST(ReadingNarrator, AfterAStopTheScreenThatWaitsIsSaidAgain) {
    DeclaringConsole con;
    ReadingNarrator narrator;
    con.declarePressZones(field("An", 2, "Speler 1: Wat is Uw naam?"));
    EXPECT_EQ(narrator.observe(con), Lines{"Speler 1: Wat is Uw naam?"});
    narrator.sayAgain();  // Ctrl+Z, fg
    EXPECT_EQ(narrator.observe(con), Lines{"Speler 1: Wat is Uw naam?"});
    EXPECT_EQ(narrator.observe(con), Lines{});
}

TEST(ReadingNarrator, TheNameFieldEchoesTypedCharactersAndReadsBackAfterEdits) {
    DeclaringConsole con;
    ReadingNarrator narrator;
    con.declarePressZones(spokenZones("Speler 1: Wat is Uw naam?"));
    EXPECT_EQ(narrator.observe(con), Lines{"Speler 1: Wat is Uw naam?"});
    // The field begins with the question already said.
    con.declarePressZones(field("", 0, "Speler 1: Wat is Uw naam?"));
    EXPECT_EQ(narrator.observe(con), Lines{});
    struct Step {
        std::vector<Key> keys;
        PressZones after;
        Lines said;
    };
    const Step steps[] = {
        {{"A"}, field("A", 1, ""), {"A"}},
        // Two keys before the console looks: both echoed.
        {{"n", " "}, field("An", 3, ""), {"n spatie"}},
        {{keys::backspace}, field("An", 2, "An, cursor na n"), {"An, cursor na n"}},
        // A cursor key reads back also when nothing moved.
        {{keys::end}, field("An", 2, "An, cursor na n"), {"An, cursor na n"}},
        {{keys::left}, field("An", 1, "An, cursor op plaats 2: n"), {"An, cursor op plaats 2: n"}},
        {{Key::character(0x82)}, field("Aé", 2, ""), {"é"}},  // é in code page 437
        // A key the field does nothing with: nothing to say.
        {{keys::f1}, field("Aé", 2, ""), {}},
    };
    for (const Step& step : steps) {
        for (const Key& key : step.keys) narrator.keyTaken(key);
        con.declarePressZones(step.after);
        EXPECT_EQ(narrator.observe(con), step.said) << step.after.fieldText;
    }
}

TEST(ReadingNarrator, BAsksForTheOverviewWhereThereIsOne) {
    PressZones board = spokenZones("Anna (X): Geef Uw zet. rij 1, kolom 1, leeg");
    EXPECT_FALSE(ReadingNarrator::asksForOverview("b", board));
    board.overview = "Anna (X) is aan zet. Rij 1: leeg, leeg, leeg.";
    EXPECT_TRUE(ReadingNarrator::asksForOverview("b", board));
    EXPECT_TRUE(ReadingNarrator::asksForOverview("B", board));
    EXPECT_FALSE(ReadingNarrator::asksForOverview("n", board));
    // In the name field a B is a letter of the name.
    PressZones name = field("", 0, "Speler 1: Wat is Uw naam?");
    name.overview = "x";
    EXPECT_FALSE(ReadingNarrator::asksForOverview("b", name));
}

// ---------------------------------------------------- a whole match, read

std::string keyName(const Key& key) {
    struct Named {
        const Key& key;
        const char* name;
    };
    const Named named[] = {{keys::enter, "Enter"}, {keys::escape, "Escape"}, {keys::backspace, "Backspace"},
                           {keys::up, "Up"},       {keys::down, "Down"},     {keys::left, "Left"},
                           {keys::right, "Right"}, {keys::del, "Delete"}};
    for (const Named& n : named)
        if (key == n.key) return n.name;
    return cp437ToUtf8(std::string(1, key[0]));
}

// The headless console as the reading mode's console: the narrator looks
// wherever the terminal would (every key read, before and after every
// pause), B is answered with the overview, and a player hands over keys
// when a new screen waits and none is left. Beside the lines written, what
// the page would announce (each new declaration's text that differs from
// the last one announced) is kept for comparison.
class ReadingHeadless : public HeadlessConsole {
public:
    using Player = std::function<std::vector<Key>(const ReadingHeadless&)>;
    explicit ReadingHeadless(Player player) : player_(std::move(player)) {}

    Key readKey() override {
        look();
        for (;;) {
            Key key = HeadlessConsole::readKey();
            if (key.empty()) return key;
            transcript += "> " + keyName(key) + "\n";
            if (ReadingNarrator::asksForOverview(key, pressZones())) {
                write(pressZones().overview, false);
                continue;
            }
            narrator_.keyTaken(key);
            return key;
        }
    }
    // The player answers in a wait (a key drained before it is lost, as on
    // the PC).
    Key pollKey() override {
        play();
        return HeadlessConsole::pollKey();
    }
    void waitTicks(long ticks) override {
        look();
        play();
        HeadlessConsole::waitTicks(ticks);
        look();
    }
    void play() {
        if (keysLeft() == 0 && !pressZones().zones.empty() && pressZonesGeneration() != playedFor_) {
            playedFor_ = pressZonesGeneration();
            press(player_(*this));
        }
    }
    void look() {
        if (pressZonesGeneration() != announcedFor_) {
            announcedFor_ = pressZonesGeneration();
            const std::string& spoken = pressZones().spoken;
            if (!spoken.empty() && spoken != lastAnnounced_) announced.push_back(lastAnnounced_ = spoken);
        }
        const bool echo = pressZones().fieldCaret >= 0 && pressZones().spoken.empty();
        for (const std::string& line : narrator_.observe(*this)) write(line, echo);
    }

    std::string transcript;
    // The lines said that the page says too (all but the echoes and the
    // overview), and what the page announces.
    std::vector<std::string> sharedLines, announced;

private:
    void write(const std::string& line, bool pageSilent) {
        transcript += line + "\n";
        if (!pageSilent && line != pressZones().overview) sharedLines.push_back(line);
    }
    Player player_;
    ReadingNarrator narrator_;
    unsigned playedFor_ = 0, announcedFor_ = 0;
    std::string lastAnnounced_;
};

bool says(const ReadingHeadless& con, const char* text) {
    return con.pressZones().spoken.find(text) != std::string::npos;
}

// Anna against the computer at Gevorderden, one round: on her first turn
// she asks for the board (B), tries Left at the edge, opens the abort
// dialog and says N; on each turn she takes the first empty cell in
// reading order.
std::vector<Key> anna(const ReadingHeadless& con, const GameState& s, int& menus, int& turns) {
    if (says(con, "Kies een mogelijkheid")) return {++menus == 1 ? Key("1") : Key("9")};
    if (says(con, "Speler 1: computer?")) return {"n"};
    if (con.pressZones().fieldCaret >= 0)
        return {"A", "n", "m", keys::backspace, "n", "a", keys::left, keys::enter};
    if (says(con, "Speler 2: computer?")) return {"j"};
    if (says(con, "Kies het spelniveau")) return {"2"};
    if (says(con, "Kies het aantal spelronden")) return {"1"};
    if (says(con, "Spel afbreken?")) return {"n"};
    if (says(con, "Geef Uw zet")) {
        if (++turns == 1) return {"b", keys::left, keys::escape};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                if (s.board[r][c] != 0) continue;
                std::vector<Key> moves;
                for (int i = s.moveRow; i < r; ++i) moves.push_back(keys::down);
                for (int i = s.moveColumn; i < c; ++i) moves.push_back(keys::right);
                for (int i = s.moveColumn; i > c; --i) moves.push_back(keys::left);
                moves.push_back(keys::enter);
                return moves;
            }
    }
    return {keys::enter};  // a result, the ranking
}

TEST(ReadingMode, AWholeMatchAgainstGevorderdenReadsAsItsDeclarations) {
    int menus = 0, turns = 0;
    const GameState* state = nullptr;
    ReadingHeadless con([&](const ReadingHeadless& c) { return anna(c, *state, menus, turns); });
    SeededRandom random;
    Game game(con, random);
    state = &game.state;
    con.setTimeOfDay(43210.5);
    test::startGame(game);
    try {
        runMainLoop(game);
    } catch (const OutOfInput& e) {
        FAIL() << e.what() << ", having read:\n" << con.transcript;
    }
    con.look();  // the program's end, as the console gives the terminal back

    const std::string path = std::string(MK_FIXTURE_DIR) + "/reading/match_gevorderden.txt";
    if (std::getenv("MK_UPDATE_FIXTURES")) {
        std::ofstream(path) << con.transcript;
    } else {
        std::ifstream in(path);
        ASSERT_TRUE(in) << "no fixture " << path;
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(con.transcript, expected.str());
    }
    // The page says the same, from the same declarations.
    EXPECT_EQ(con.sharedLines, con.announced);
    EXPECT_EQ(menus, 2);
    EXPECT_GE(turns, 3);
}

}  // namespace
}  // namespace mk
