// What a screen reader hears: the sentences of the board, the round and the
// name field as tables, and whole sessions of the program as a transcript of
// every new declaration's spoken text, its overview and its name field, with
// the keys read between them (tests/fixtures/spoken_match.txt).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "board_ui/spoken.hpp"
#include "console/cp437.hpp"
#include "setup/setup.hpp"
#include "shell/shell.hpp"
#include "support/key_feeder.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

// A board from three rows of "X", "O" and "." (player 1 holds X).
GameState boardOf(const char* row1, const char* row2, const char* row3) {
    GameState s;
    s.playerName[1] = "Anna";
    s.playerName[2] = "COMPUTER";
    s.playerSymbol[1] = "X";
    s.playerSymbol[2] = "O";
    const char* rows[] = {row1, row2, row3};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            s.board[r][c] = rows[r - 1][c - 1] == 'X' ? 1 : rows[r - 1][c - 1] == 'O' ? 2 : 0;
    return s;
}

TEST(Spoken, EachLineOfThreeIsNamedAndFoundInTheOrderTheWinIsLookedFor) {
    struct Case {
        const char* rows[3];
        int line;
        const char* name;
    };
    const Case cases[] = {
        {{"XXX", "OO.", "..."}, 0, "in rij 1"},
        {{"OO.", "XXX", "..."}, 1, "in rij 2"},
        {{"OO.", "...", "XXX"}, 2, "in rij 3"},
        {{"XO.", "XO.", "X.."}, 3, "in kolom 1"},
        {{"OX.", "OX.", ".X."}, 4, "in kolom 2"},
        {{"O.X", "O.X", "..X"}, 5, "in kolom 3"},
        {{"XO.", "OX.", "..X"}, 6, "op de diagonaal van linksboven naar rechtsonder"},
        {{"O.X", "OX.", "X.."}, 7, "op de diagonaal van rechtsboven naar linksonder"},
        // Two lines at once: the row is found first, as the flashing shows.
        {{"XXX", "OXO", "OXO"}, 0, "in rij 1"},
        {{"X.O", "XO.", "X.O"}, 3, "in kolom 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.rows[0]) + "/" + k.rows[1] + "/" + k.rows[2]);
        const GameState s = boardOf(k.rows[0], k.rows[1], k.rows[2]);
        EXPECT_EQ(completedLine(s, 1), k.line);
        EXPECT_EQ(lineName(k.line), k.name);
        EXPECT_EQ(completedLine(s, 2), -1);
    }
    EXPECT_EQ(completedLine(boardOf("XOX", "OOX", "XXO"), 1), -1);
    EXPECT_EQ(completedLine(boardOf("...", "...", "..."), 1), -1);
}

TEST(Spoken, TheMoveThatEndsARoundNamesItsLine) {
    GameState s = boardOf("X.X", "X..", "OOO");
    s.playerName[1] = "Ann\x82";  // é in code page 437
    EXPECT_EQ(moveSentence(s, 2, 3, 1, completedLine(s, 2)),
              "COMPUTER (O) zette op rij 3, kolom 1: drie op een rij in rij 3.");
    EXPECT_EQ(moveSentence(s, 1, 2, 1), "Anné (X) zette op rij 2, kolom 1.");
    EXPECT_EQ(nameAndMark(s, 1), "Anné (X)");
}

TEST(Spoken, TheOverviewSaysTheTurnTheNineCellsTheRoundTheScoresAndTheLevel) {
    GameState s = boardOf("X.O", ".X.", "..O");
    s.roundNumber = 3;
    s.roundsPerMatch = 10;
    s.score[1] = 1.5f;
    s.score[2] = 0.5f;
    s.levelName = {"", "Beginners", "Gevorderden", "Experts"};
    s.level = 2;
    EXPECT_EQ(boardRows(s), "rij 1: X, leeg, O. rij 2: leeg, X, leeg. rij 3: leeg, leeg, O.");

    BoardPicture turn;
    turn.head = "Anna (X): Geef Uw zet.";
    turn.lastPlayer = 2;
    turn.lastRow = 3;
    turn.lastColumn = 3;
    turn.frameRow = 2;
    turn.frameColumn = 1;
    EXPECT_EQ(boardOverview(s, turn),
              "Anna (X): Geef Uw zet. Laatste zet: COMPUTER (O) op rij 3, kolom 3. rij 1: X, leeg, "
              "O. rij 2: leeg, X, leeg. rij 3: leeg, leeg, O. Aangewezen veld: rij 2, kolom 1. "
              "Ronde 3 van 10. Stand: Anna 1.5, COMPUTER 0.5. Niveau: Gevorderden.");

    // Between two persons no level is shown, so none is said; the first
    // turn of a round has no last move.
    s.playerName[2] = "Bob";
    BoardPicture first;
    first.head = "Bob (O): Geef Uw zet.";
    first.frameRow = 1;
    first.frameColumn = 1;
    EXPECT_EQ(boardOverview(s, first),
              "Bob (O): Geef Uw zet. rij 1: X, leeg, O. rij 2: leeg, X, leeg. rij 3: leeg, leeg, "
              "O. Aangewezen veld: rij 1, kolom 1. Ronde 3 van 10. Stand: Anna 1.5, Bob 0.5.");
}

TEST(Spoken, ARoundIsAnnouncedWithItsMarksAndWhoBegins) {
    GameState s = boardOf("...", "...", "...");
    s.roundsPerMatch = 10;
    s.roundNumber = 1;
    EXPECT_EQ(roundAnnouncement(s),
              "Ronde 1 van 10. Anna speelt X, COMPUTER speelt O. Anna begint.");
    s.roundNumber = 2;
    s.playerSymbol[1] = "O";
    s.playerSymbol[2] = "X";
    EXPECT_EQ(roundAnnouncement(s),
              "Ronde 2 van 10. Anna speelt O, COMPUTER speelt X. COMPUTER begint.");
}

TEST(Spoken, TheNameFieldIsReadBackWithTheCursorsPlace) {
    struct Case {
        const char* text;
        int caret;
        const char* spoken;
    };
    const Case cases[] = {
        {"", 0, "leeg"},
        {"", 2, "leeg, cursor op plaats 3"},  // Right on an empty field types blanks
        {"Anx", 3, "Anx, cursor na x"},
        {"Anx", 0, "Anx, cursor op plaats 1: A"},
        {"Anx", 2, "Anx, cursor op plaats 3: x"},
        {"Anx", 5, "Anx, cursor op plaats 6"},
        {"An na", 2, "An na, cursor op plaats 3: spatie"},
        {"Anné", 3, "Anné, cursor op plaats 4: é"},
        {"Anné", 4, "Anné, cursor na é"},
        {"Jan-Piet", 8, "Jan-Piet, cursor na t"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " at " + std::to_string(k.caret));
        EXPECT_EQ(describeField(k.text, k.caret), k.spoken);
    }
}

// ---- whole sessions ----

std::string keyName(const Key& key) {
    struct Named {
        const Key& key;
        const char* name;
    };
    const Named names[] = {
        {keys::enter, "Enter"},   {keys::escape, "Esc"},  {keys::backspace, "Backspace"},
        {keys::up, "Up"},         {keys::down, "Down"},   {keys::left, "Left"},
        {keys::right, "Right"},   {keys::pageUp, "PgUp"}, {keys::pageDown, "PgDn"},
        {keys::home, "Home"},     {keys::end, "End"},     {keys::del, "Del"},
        {keys::insert, "Ins"},
    };
    for (const Named& n : names)
        if (key == n.key) return n.name;
    return key == " " ? "Space" : cp437ToUtf8(std::string(1, key[0]));
}

// The headless console that also writes down, in order, each key the game
// reads and each new declaration it finds at a wait (a tick: where a front
// end hands a declaration over), and checks that no declaration says again
// what the one before it said unless a key came between.
class RecordingConsole : public HeadlessConsole {
public:
    Key readKey() override {
        Key key = HeadlessConsole::readKey();
        if (!key.empty()) {
            out_ += "key: " + keyName(key) + "\n";
            keySinceSaid_ = true;
        }
        return key;
    }

    void look() {
        if (pressZonesGeneration() == seen_) return;
        seen_ = pressZonesGeneration();
        const PressZones& z = pressZones();
        if (z.empty()) return;
        if (!z.spoken.empty()) {
            EXPECT_TRUE(keySinceSaid_ || z.spoken != lastSaid_) << "said twice: " << z.spoken;
            out_ += "say: " + z.spoken + "\n";
            lastSaid_ = z.spoken;
            keySinceSaid_ = false;
        }
        if (!z.overview.empty() && z.overview != lastOverview_) {
            out_ += "board: " + z.overview + "\n";
            lastOverview_ = z.overview;
        }
        if (z.fieldCaret >= 0)
            out_ += "field: \"" + z.fieldText + "\" caret " + std::to_string(z.fieldCaret) + "\n";
    }

    void heading(const std::string& text) { out_ += (out_.empty() ? "# " : "\n# ") + text + "\n"; }
    const std::string& transcript() const { return out_; }

private:
    std::string out_;
    unsigned seen_ = 0;
    std::string lastSaid_;
    std::string lastOverview_;
    bool keySinceSaid_ = false;
};

// A person at the keyboard: each step gives one key once its text is on the
// screen, a wait is declared and the keys before have been read. A move
// step picks its cell from the board when its turn comes and walks the
// frame there from the top left, one key a step; the moves of a round go
// on until the round's key prompt.
class Person {
public:
    using Choice = std::function<std::pair<int, int>(const GameState&)>;

    Person(RecordingConsole& con, const GameState& state) : state_(state) {
        con.onTick([this](HeadlessConsole& c) {
            static_cast<RecordingConsole&>(c).look();
            tick(c);
        });
    }
    Person& key(std::string text, Key k) {
        steps_.push_back({std::move(text), {std::move(k)}, {}});
        return *this;
    }
    Person& keys(const std::string& text, const std::vector<Key>& ks) {
        for (const Key& k : ks) key(text, k);
        return *this;
    }
    Person& type(const std::string& text, const std::string& letters) {
        for (char c : letters) key(text, Key::character(c));
        return *this;
    }
    Person& move(Choice choice) {
        steps_.push_back({"Geef Uw zet", {}, std::move(choice)});
        return *this;
    }
    Person& move(int r, int c) {
        return move([r, c](const GameState&) { return std::pair{r, c}; });
    }
    Person& movesToTheRoundsEnd(Choice choice) {
        steps_.push_back({"Geef Uw zet", {}, std::move(choice), true});
        return *this;
    }
    bool done() const { return steps_.empty(); }

private:
    struct Step {
        std::string text;
        Key key;
        Choice choice;
        bool untilTheRoundsEnd = false;
    };
    void tick(HeadlessConsole& con) {
        if (steps_.empty() || con.keysLeft() != 0 || con.pressZones().empty()) return;
        if (steps_.front().untilTheRoundsEnd && test::onScreen(con, "Druk op een toets"))
            steps_.pop_front();
        if (steps_.empty() || !test::onScreen(con, steps_.front().text)) return;
        Step step = steps_.front();
        if (!step.untilTheRoundsEnd) steps_.pop_front();
        if (step.choice) {
            const auto [r, c] = step.choice(state_);
            std::vector<Key> walk(static_cast<std::size_t>(r - 1), mk::keys::down);
            walk.insert(walk.end(), static_cast<std::size_t>(c - 1), mk::keys::right);
            walk.push_back(mk::keys::enter);
            for (auto k = walk.rbegin(); k != walk.rend(); ++k)
                steps_.push_front({step.text, *k, {}});
            step = steps_.front();
            steps_.pop_front();
        }
        con.press({step.key});
    }

    const GameState& state_;
    std::deque<Step> steps_;
};

// The first empty cell in reading order that does not take away a line the
// computer (player 2) could complete: a person who lets the computer win.
std::pair<int, int> leaveTheWinOpen(const GameState& s) {
    std::pair<int, int> fallback{0, 0};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            if (s.board[r][c] != 0) continue;
            if (fallback.first == 0) fallback = {r, c};
            GameState after = s;
            after.board[r][c] = 2;
            if (completedLine(after, 2) < 0) return {r, c};
        }
    }
    return fallback;
}

struct Session {
    Session() : game(con, random) {}
    RecordingConsole con;
    SeededRandom random;
    Game game;
};

// The program from its start to choice 9, as the person plays it; the
// program may run `idle` ticks on its own between the person's keys.
void runProgram(Session& s, Person& person, long idle = 200) {
    test::startGame(s.game);
    s.con.setIdleLimit(idle);
    runMainLoop(s.game);
    s.con.look();  // the program's end: nothing waits for it
    EXPECT_TRUE(person.done());
}

TEST(Spoken, WholeSessionsAsAScreenReaderHearsThem) {
    std::string transcript;

    {
        // The instructions paged to both ends, then a match of one round
        // against "Gevorderden" that the computer wins, with the name
        // "Anna" made "Anx" with Backspace and Left, and an Escape at the
        // round's last prompt answered N.
        Session s;
        s.con.heading(
            "De instrukties tot beide einden; 1 ronde tegen Gevorderden, die de computer wint");
        Person person(s.con, s.game.state);
        person.key("Kies een mogelijkheid", "2")
            .keys("INSTRUKTIES", {keys::pageUp, keys::pageDown, keys::pageDown, keys::pageDown,
                                  keys::pageDown, keys::pageUp, keys::escape})
            .key("Kies een mogelijkheid", "1")
            .key("COMPUTER? (J/N)", "n")
            .type("Wat is Uw naam?", "Anna")
            .keys("Wat is Uw naam?", {keys::backspace, keys::left, Key("x"), keys::enter})
            .key("COMPUTER? (J/N)", "J")
            .key("Kies het spelniveau", "2")
            .key("Kies het aantal spelronden", "1");
        person.movesToTheRoundsEnd(leaveTheWinOpen)
            .keys("Druk op een toets", {keys::escape})
            .key("Spel afbreken?", "N")
            .key("Druk op een toets", keys::enter)
            .key("Uitslag na", keys::enter)
            .key("Kies een mogelijkheid", "9");
        runProgram(s, person);
        EXPECT_EQ(s.game.state.playerName[1], "Anx");
        EXPECT_EQ(s.game.state.score[2], 1.0f);
        EXPECT_EQ(s.game.state.score[1], 0.0f);
        transcript += s.con.transcript();
    }
    transcript += "\n";
    {
        // A drawn round between two persons, the last mark X's.
        Session s;
        s.con.heading("1 ronde tussen twee personen: gelijkspel");
        Person person(s.con, s.game.state);
        person.key("Kies een mogelijkheid", "1")
            .key("COMPUTER? (J/N)", "N")
            .type("Wat is Uw naam?", "Anna")
            .key("Wat is Uw naam?", keys::enter)
            .key("COMPUTER? (J/N)", "N")
            .type("Wat is Uw naam?", "Bob")
            .key("Wat is Uw naam?", keys::enter)
            .key("Kies het aantal spelronden", "1")
            .move(1, 1).move(1, 2).move(1, 3).move(2, 2).move(2, 3).move(2, 1).move(3, 2).move(3, 3)
            .move(3, 1)
            .key("Druk op een toets", keys::enter)
            .key("Uitslag na", keys::enter)
            .key("Kies een mogelijkheid", "9");
        runProgram(s, person);
        EXPECT_EQ(s.game.state.score[1], 0.5f);
        EXPECT_EQ(s.game.state.score[2], 0.5f);
        transcript += s.con.transcript();
    }
    transcript += "\n";
    {
        // Ten rounds against "Gevorderden": round 2 begins with the
        // computer's X, announced with the person's first turn; then the
        // match is abandoned.
        Session s;
        s.con.heading("10 ronden tegen Gevorderden tot in ronde 2, dan afgebroken");
        Person person(s.con, s.game.state);
        person.key("Kies een mogelijkheid", "1")
            .key("COMPUTER? (J/N)", "N")
            .type("Wat is Uw naam?", "Anna")
            .key("Wat is Uw naam?", keys::enter)
            .key("COMPUTER? (J/N)", "J")
            .key("Kies het spelniveau", "2")
            .key("Kies het aantal spelronden", "2");
        person.movesToTheRoundsEnd(leaveTheWinOpen)
            .key("Druk op een toets", keys::enter)
            .keys("Geef Uw zet", {keys::right, keys::escape})
            .key("Spel afbreken?", "n")
            .keys("Geef Uw zet", {keys::escape})
            .key("Spel afbreken?", "j")
            .key("Kies een mogelijkheid", "9");
        runProgram(s, person);
        EXPECT_EQ(s.game.state.roundNumber, 2);
        EXPECT_EQ(s.game.state.playerSymbol[2], "X");
        transcript += s.con.transcript();
    }

    transcript += "\n";
    {
        // Two computers at "Experts": no one is asked for a move, and each
        // move is heard as its mark appears, the last with the draw.
        Session s;
        s.con.heading("1 ronde tussen twee computers op Experts: gelijkspel");
        Person person(s.con, s.game.state);
        person.key("Kies een mogelijkheid", "1")
            .key("COMPUTER? (J/N)", "J")
            .key("COMPUTER? (J/N)", "j")
            .key("Kies het spelniveau", "3")
            .key("Kies het aantal spelronden", "1")
            .key("Uitslag na", keys::enter)
            .key("Kies een mogelijkheid", "9");
        runProgram(s, person, 2000);
        EXPECT_EQ(s.game.state.score[1], 0.5f);
        transcript += s.con.transcript();
    }

    EXPECT_TRUE(test::matchesTextFixture(transcript, "spoken_match.txt"));
}

}  // namespace
}  // namespace mk
