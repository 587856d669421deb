// The kept match: its record as text (stamp, checksum, damage), and the
// replay. A session of several matches is played on the headless console
// with its answers journaled; each record is then cut at every answer (at
// a stride in the long match) and replayed into a fresh game, which must
// stand exactly where the original stood when it asked for that answer:
// the display memory, the saved screen of the abort dialog, the cursor,
// the colours, the declared presses and every field of the game's state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "game/game_state.hpp"
#include "game/random.hpp"
#include "headless/headless_console.hpp"
#include "shell/shell.hpp"
#include "web/saved_match.hpp"

namespace mk::web {
namespace {

constexpr std::string_view kStamp = "1.0-test";

// ---------------------------------------------------------------- the text

MatchRecord sampleRecord() {
    MatchRecord r;
    r.start.playerName = {"", "Ren\x82", "COMPUTER"};
    r.start.playerSymbol = {"", "O", "X"};
    r.start.score = {0, 5.5f, 3};
    r.start.levelName = {"", "Beginners", "Gevorderden", "Experts"};
    r.start.level = 2;
    r.start.roundsPerMatch = 10;
    r.start.roundNumber = 11;
    r.start.turnNumber = 10;
    r.start.board[2][3] = 1;
    r.start.board[3][1] = 2;
    r.start.videoSegment = kColourSegment;
    r.start.menuChoice = 1;
    r.entries = {
        {false, "", 0, 1},       {false, "1", 0, 1},          {false, "", 0, 7},
        {true, "", 45296.125, 1}, {false, "n", 0, 1},          {false, " ", 0, 2},
        {false, "*", 0, 1},      {false, ".", 0, 3},          {false, "\x82", 0, 1},
        {false, keys::up, 0, 1}, {false, keys::escape, 0, 1}, {false, keys::enter, 0, 1},
        {false, "9", 0, 4},      {false, "~", 0, 1},          {false, keys::pick(9), 0, 1},
        {false, "", 0, 100000},
    };
    return r;
}

void expectSame(const MatchRecord& a, const MatchRecord& b) {
    EXPECT_TRUE(sameState(a.start, b.start));
    EXPECT_EQ(a.entries, b.entries);
}

TEST(SavedMatchText, ComesBackAsItWasWritten) {
    const MatchRecord record = sampleRecord();
    const std::string text = encodeRecord(record, kStamp);
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "not plain ASCII: " << int(c);
    const auto back = decodeRecord(text, kStamp);
    ASSERT_TRUE(back);
    expectSame(*back, record);
    // An empty record too.
    const auto empty = decodeRecord(encodeRecord(MatchRecord{}, kStamp), kStamp);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

TEST(SavedMatchText, ARecordOfAnotherProgramOrDamagedIsRefused) {
    const std::string text = encodeRecord(sampleRecord(), kStamp);
    EXPECT_FALSE(decodeRecord(text, "1.0-other"));
    EXPECT_FALSE(decodeRecord(text, "1.0-tes"));
    EXPECT_FALSE(decodeRecord("", kStamp));
    EXPECT_FALSE(decodeRecord("{\"match\": 1}", kStamp));
    // Any one character changed, and any cut, is found.
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string damaged = text;
        damaged[i] = damaged[i] == 'x' ? 'y' : 'x';
        EXPECT_FALSE(decodeRecord(damaged, kStamp)) << "a change at " << i;
        EXPECT_FALSE(decodeRecord(std::string_view(text).substr(0, i), kStamp)) << "cut at " << i;
    }
}

TEST(MatchJournal, RecordsRunsAndReplaysThemBeforeGoingLive) {
    MatchJournal j;
    j.recordKey("1");  // not begun: nothing kept
    EXPECT_FALSE(j.recording());
    GameState start;
    start.level = 3;
    j.begin(start);
    for (int i = 0; i < 5; ++i) j.recordKey("");
    EXPECT_TRUE(j.takeChanged());  // begun
    EXPECT_FALSE(j.takeChanged());
    j.recordKey(keys::left);
    j.recordKey(keys::left);
    j.recordTimeOfDay(100.5);
    EXPECT_TRUE(j.takeChanged());
    j.recordKey("");
    EXPECT_FALSE(j.takeChanged());  // an empty read changes nothing worth keeping
    const std::vector<JournalEntry> expected{
        {false, "", 0, 5}, {false, keys::left, 0, 2}, {true, "", 100.5, 1}, {false, "", 0, 1}};
    EXPECT_EQ(j.record().entries, expected);
    EXPECT_EQ(j.answers(), 9u);

    MatchJournal r;
    r.replay(j.record());
    EXPECT_TRUE(r.replaying());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.replayKey(), Key());
    EXPECT_EQ(r.replayKey(), keys::left);
    EXPECT_EQ(r.replayKey(), keys::left);
    EXPECT_EQ(r.replayTimeOfDay(), 100.5);
    EXPECT_EQ(r.replayKey(), Key());
    EXPECT_EQ(r.replayKey(), std::nullopt);  // used up: live
    EXPECT_FALSE(r.replaying());
    r.recordKey("x");
    EXPECT_EQ(r.record().entries.back(), (JournalEntry{false, "x", 0, 1}));
    EXPECT_EQ(r.answers(), 10u);
}

TEST(MatchJournal, AReplayThatMeetsAnotherKindOfAnswerGoesLiveWithWhatItReplayed) {
    MatchJournal j;
    j.begin(GameState{});
    for (int i = 0; i < 4; ++i) j.recordKey("");
    j.recordTimeOfDay(7);
    MatchJournal r;
    r.replay(j.record());
    EXPECT_EQ(r.replayKey(), Key());
    EXPECT_EQ(r.replayKey(), Key());
    // The game asks for the time where the record holds a read.
    EXPECT_EQ(r.replayTimeOfDay(), std::nullopt);
    EXPECT_FALSE(r.replaying());
    const std::vector<JournalEntry> replayed{{false, "", 0, 2}};
    EXPECT_EQ(r.record().entries, replayed);
}

// ----------------------------------------------------------- the replay

// Where the game stood when it asked for an answer.
struct Snapshot {
    DisplayMemory memory;
    DisplayMemory saved;
    GameState state;
    int width, row, column, foreground, background;
    bool cursorVisible;
    PressZones zones;
};

Snapshot snapshotOf(const Console& con, const Game& game) {
    return Snapshot{con.memory(),      game.screenBuffer,  game.state,        con.width(),
                    con.cursorRow(),   con.cursorColumn(), con.foreground(),  con.background(),
                    con.cursorVisible(), con.pressZones()};
}

::testing::AssertionResult same(const Snapshot& a, const Snapshot& b) {
    if (a.memory != b.memory) {
        for (int i = 0; i < kCells; ++i)
            if (!(a.memory[i] == b.memory[i]))
                return ::testing::AssertionFailure()
                       << "the display memory differs first at cell " << i << " ('" << char(a.memory[i].ch)
                       << "' " << int(a.memory[i].attr) << " against '" << char(b.memory[i].ch) << "' "
                       << int(b.memory[i].attr) << ")";
    }
    // The screen that the abort dialog keeps, while it is open (it is
    // kept anew each time the dialog opens).
    if (a.zones.spoken.find("Spel afbreken?") != std::string::npos && a.saved != b.saved)
        return ::testing::AssertionFailure() << "the abort dialog's saved screen differs";
    if (!sameState(a.state, b.state)) return ::testing::AssertionFailure() << "the game's state differs";
    if (a.width != b.width || a.row != b.row || a.column != b.column || a.cursorVisible != b.cursorVisible)
        return ::testing::AssertionFailure() << "the width or cursor differs";
    if (a.foreground != b.foreground || a.background != b.background)
        return ::testing::AssertionFailure() << "the colours differ";
    if (!(a.zones == b.zones))
        return ::testing::AssertionFailure() << "the presses differ: '" << a.zones.spoken << "' against '"
                                             << b.zones.spoken << "'";
    return ::testing::AssertionSuccess();
}

struct ReplayEnded {};

// The headless console with its answers journaled as the page's console
// journals them: each read (an empty one too) and the time of day,
// recorded while live, answered from the record while replaying.
class JournaledConsole : public HeadlessConsole {
public:
    using HeadlessConsole::HeadlessConsole;
    mutable MatchJournal journal;
    // Called before each live answer that the journal records.
    std::function<void()> beforeAnswer;
    // Called where a replay has used up its record.
    std::function<void()> whenLive;

    Key readKey() override {
        if (polling_) return HeadlessConsole::readKey();
        return answerKey([this] { return HeadlessConsole::readKey(); });
    }
    Key pollKey() override {
        return answerKey([this] {
            polling_ = true;
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{polling_};
            return HeadlessConsole::pollKey();
        });
    }
    double timeOfDay() const override {
        if (journal.replaying()) {
            if (const auto t = journal.replayTimeOfDay()) return *t;
            if (whenLive) whenLive();
        }
        if (beforeAnswer && journal.recording()) beforeAnswer();
        const double t = HeadlessConsole::timeOfDay();
        journal.recordTimeOfDay(t);
        return t;
    }

private:
    template <class Live>
    Key answerKey(Live live) {
        if (journal.replaying()) {
            if (const auto k = journal.replayKey()) return *k;
            if (whenLive) whenLive();
        }
        if (beforeAnswer && journal.recording()) beforeAnswer();
        Key k = live();
        journal.recordKey(k);
        return k;
    }
    bool polling_ = false;
};

// One record as the original made it, with where it stood at each answer.
struct Kept {
    MatchRecord record;
    std::vector<Snapshot> at;  // at[i]: when it asked for answer i
};

// Plays a person, or two, from what the screen asks: each time the
// keyboard is empty and the screen waits for a press, a few ticks after
// the last keys, the next keys go in (several at once: type-ahead).
class Player {
public:
    struct Session {
        std::vector<Key> menu;  // the main menu's keys
        char first = 'n', second = 'j';
        std::vector<Key> name;  // the name field's keys, before Enter
        char level = '2', rounds = '1';
        int abandonAtMove = -1;  // Escape and J at that move of a person
        bool escapes = false;    // Escape and N now and then
    };
    Player(JournaledConsole& con, Game& game, std::vector<Session> sessions)
        : con_(con), game_(game), sessions_(std::move(sessions)) {}

    void tick() {
        if (con_.keysLeft() > 0 || con_.pressZones().zones.empty() || con_.now() - last_ < 4) return;
        const std::vector<Key> keys = next();
        if (keys.empty()) return;
        con_.press(keys);
        last_ = con_.now();
    }

private:
    bool shows(std::string_view utf8) const {
        const std::string wanted = cp437(utf8);
        for (int r = 1; r <= kRows; ++r) {
            std::string row;
            for (int c = 1; c <= con_.width(); ++c) row += static_cast<char>(con_.readCharacter(r, c));
            if (row.find(wanted) != std::string::npos) return true;
        }
        return false;
    }
    // The session whose menu keys were given last.
    const Session& session() const { return sessions_[index_ == 0 ? 0 : index_ - 1]; }

    std::vector<Key> next() {
        const GameState& s = game_.state;
        ++step_;
        if (shows("Spel afbreken? (J/N)")) {
            if (abandoning_) {
                abandoning_ = false;
                return {"j"};
            }
            // A wrong key first, now and then.
            return step_ % 3 == 0 ? std::vector<Key>{"x", "n"} : std::vector<Key>{"N"};
        }
        if (shows("Kies een mogelijkheid")) {
            if (index_ >= sessions_.size()) return {"9"};
            moves_ = 0;
            return sessions_[index_++].menu;
        }
        if (shows("[Esc] Hoofdmenu")) return step_ % 2 ? std::vector<Key>{keys::pageDown} : std::vector<Key>{keys::escape};
        if (shows("COMPUTER? (J/N)")) {
            const char answer = shows("Speler 2: ............... COMPUTER? (J/N)") ? session().second : session().first;
            if (answer == 'e') return {keys::escape};
            return {Key::character(answer)};
        }
        if (shows("Wat is Uw naam?")) {
            std::vector<Key> keys = shows("Speler 1:") ? session().name : std::vector<Key>{};
            keys.push_back(keys::enter);
            return keys;
        }
        if (shows("Kies het spelniveau")) return {Key::character(session().level)};
        if (shows("Kies het aantal spelronden")) return {Key::character(session().rounds)};
        if (shows("Uitslag na")) return {" "};
        if (shows("Druk op een toets")) {
            if (session().escapes && step_ % 4 == 0) return {keys::escape};
            return {keys::enter};
        }
        if (shows("Geef Uw zet")) {
            ++moves_;
            if (moves_ == session().abandonAtMove) {
                abandoning_ = true;
                return {keys::escape};
            }
            std::vector<Key> keys;
            if (session().escapes && moves_ % 5 == 2) return {keys::escape};
            // A refused key, or Enter on a taken cell, now and then.
            if (moves_ % 3 == 0) keys.push_back(keys::up);
            if (moves_ % 4 == 1 && s.board[1][1] != 0) keys.push_back(keys::enter);
            // The empty cell that a counter picks, from the frame's cell.
            std::vector<std::pair<int, int>> empty;
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c)
                    if (s.board[r][c] == 0) empty.emplace_back(r, c);
            const auto [r, c] = empty[static_cast<std::size_t>(moves_ * 7) % empty.size()];
            for (int i = s.moveRow; i < r; ++i) keys.push_back(keys::down);
            for (int i = s.moveRow; i > r; --i) keys.push_back(keys::up);
            for (int i = s.moveColumn; i < c; ++i) keys.push_back(keys::right);
            for (int i = s.moveColumn; i > c; --i) keys.push_back(keys::left);
            keys.push_back(keys::enter);
            // Keys typed on after the move: read while the mark is placed
            // or the computer moves (an Escape there opens the dialog), or
            // thrown away before the next question.
            if (moves_ % 6 == 0) keys.push_back("z");
            if (session().escapes && moves_ % 10 == 4) keys.push_back(keys::escape);
            // One move typed ahead of its frame, the others one key at a
            // time.
            if (moves_ % 2 == 0) return keys;
            return {keys.front()};
        }
        return {};
    }

    JournaledConsole& con_;
    Game& game_;
    std::vector<Session> sessions_;
    std::size_t index_ = 0;
    long last_ = -100;
    int step_ = 0;
    int moves_ = 0;
    bool abandoning_ = false;
};

// Plays the sessions on a journaled console, keeping every record (each
// begins as the main menu is about to be drawn) with its snapshots.
std::vector<Kept> playSessions(std::vector<Player::Session> sessions, bool monochrome = false) {
    JournaledConsole con(monochrome);
    SeededRandom random;
    Game game(con, random);
    Player player(con, game, std::move(sessions));
    std::vector<Kept> kept;
    double clock = 36000.25;
    con.onTick([&](HeadlessConsole&) { player.tick(); });
    con.beforeAnswer = [&] {
        if (kept.back().at.size() == con.journal.answers())
            kept.back().at.push_back(snapshotOf(con, game));
    };
    auto close = [&] {
        if (!kept.empty()) kept.back().record = con.journal.record();
    };
    MainLoopWatch watch;
    watch.atMainMenu = [&] {
        close();
        // Each match its own seed.
        clock += 1234.5;
        con.setTimeOfDay(clock);
        con.journal.begin(game.state);
        kept.push_back({});
    };
    startUp(game);
    initGlobals(game);
    runMainLoop(game, watch);
    close();
    return kept;
}

// Replays the first `answers` answers of `record` into a fresh game, which
// is left where it asks for the next one.
// The record of the first `answers` answers.
MatchRecord cutRecord(const MatchRecord& record, std::size_t answers) {
    MatchRecord cut = record;
    std::size_t left = answers;
    std::size_t n = 0;
    while (n < cut.entries.size() && left >= cut.entries[n].count) left -= cut.entries[n++].count;
    if (n < cut.entries.size() && left > 0) cut.entries[n++].count = static_cast<std::uint32_t>(left);
    cut.entries.resize(n);
    return cut;
}

Snapshot replayUpTo(const MatchRecord& record, std::size_t answers, bool monochrome = false) {
    const MatchRecord cut = cutRecord(record, answers);

    JournaledConsole con(monochrome);
    con.setIdleLimit(1L << 40);
    con.setTimeLimit(1L << 40);
    con.setTimeOfDay(5);  // another time of day than the original's
    SeededRandom random;
    Game game(con, random);
    startUp(game);
    initGlobals(game);
    EXPECT_EQ(game.state.videoSegment, record.start.videoSegment);
    game.state = record.start;
    con.journal.replay(cut);
    std::optional<Snapshot> end;
    con.whenLive = [&] {
        end = snapshotOf(con, game);
        throw ReplayEnded{};
    };
    try {
        runMainLoop(game);
    } catch (const ReplayEnded&) {
    }
    EXPECT_TRUE(end) << "the replay of " << answers << " answers did not use them up";
    EXPECT_EQ(con.journal.answers(), answers);
    return end ? *end : Snapshot{};
}

void expectReplaysExactly(const std::vector<Kept>& kept, std::size_t stride, bool monochrome = false) {
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Kept& one = kept[k];
        ASSERT_FALSE(one.at.empty());
        const std::size_t total = one.at.size();
        for (std::size_t cut = 0; cut < total; cut += (cut + stride < total ? stride : 1)) {
            const Snapshot replayed = replayUpTo(one.record, cut, monochrome);
            ASSERT_TRUE(same(one.at[cut], replayed)) << "record " << k << ", cut after " << cut << " of "
                                                     << total << " answers";
        }
    }
}

const std::vector<Key> kNameEdits = {"A", "n", "x", keys::backspace, "n", "a",  keys::left, keys::left,
                                     keys::del, keys::home, keys::insert, "\x82", keys::end, "!"};

TEST(MatchReplay, ComesBackExactlyAtEveryAnswerOfASession) {
    std::vector<Player::Session> sessions(5);
    // A wrong key, the instructions paged and left.
    sessions[0].menu = {"x", "2"};
    // One round against the computer, to the end.
    sessions[1].menu = {"1"};
    sessions[1].name = {"A", "n", "n", "a"};
    sessions[1].level = '2';
    // Two persons (the level kept from before), ten rounds, abandoned.
    sessions[2].menu = {"1"};
    sessions[2].second = 'n';
    sessions[2].rounds = '2';
    sessions[2].abandonAtMove = 7;
    // A set-up abandoned at its second question.
    sessions[3].menu = {"1"};
    sessions[3].first = 'j';
    sessions[3].second = 'e';
    // Ten rounds against the Experts, names edited, the abort dialog
    // opened and closed at moves and at "Druk op een toets".
    sessions[4].menu = {"1"};
    sessions[4].name = kNameEdits;
    sessions[4].level = '3';
    sessions[4].rounds = '2';
    sessions[4].escapes = true;
    const std::vector<Kept> kept = playSessions(sessions);
    ASSERT_EQ(kept.size(), 6u);  // and the last main menu, left by 9
    // The long match went to its end through several rounds.
    EXPECT_EQ(kept[4].record.start.roundsPerMatch, 10);
    EXPECT_GT(kept[4].at.size(), 1000u);
    EXPECT_LT(kept[4].record.entries.size(), kept[4].at.size() / 2) << "runs are not kept as runs";
    // It went through the name field and the abort dialog, over a move and
    // over "Druk op een toets".
    int field = 0, overMove = 0, overPrompt = 0;
    for (const Snapshot& s : kept[4].at) {
        if (s.zones.fieldCaret >= 0 || s.zones.spoken.find("Wat is Uw naam?") != std::string::npos) ++field;
        if (s.zones.spoken.find("Spel afbreken?") == std::string::npos) continue;
        const std::size_t row25 = 24 * static_cast<std::size_t>(s.width);
        if (s.memory[row25 + 11].ch == 'D') ++overPrompt;
        else ++overMove;
    }
    EXPECT_GT(field, 10);
    EXPECT_GT(overMove, 0);
    EXPECT_GT(overPrompt, 0);
    expectReplaysExactly(kept, 1);
}

TEST(MatchReplay, ComesBackOnTheMonochromeScreen) {
    std::vector<Player::Session> sessions(1);
    sessions[0].menu = {"1"};
    sessions[0].name = {"B", "o", "b"};
    sessions[0].rounds = '1';
    sessions[0].escapes = true;
    expectReplaysExactly(playSessions(sessions, true), 3, true);
}

TEST(MatchReplay, AHundredRoundMatchIsASmallRecordThatReplaysQuickly) {
    std::vector<Player::Session> sessions(1);
    sessions[0].menu = {"1"};
    sessions[0].name = kNameEdits;
    sessions[0].level = '1';
    sessions[0].rounds = '3';
    sessions[0].escapes = true;
    const std::vector<Kept> kept = playSessions(sessions);
    ASSERT_EQ(kept.size(), 2u);
    const Kept& match = kept[0];
    EXPECT_EQ(match.record.start.roundsPerMatch, 0);  // asked in the set-up
    const std::string text = encodeRecord(match.record, kStamp);
    std::cout << "a 100-round match: " << match.at.size() << " answers in " << match.record.entries.size()
              << " entries, " << text.size() << " bytes of text\n";
    // localStorage holds about 5 MB a page.
    EXPECT_LT(text.size(), 100'000u);
    // Back from the text, to the results' last key.
    const auto back = decodeRecord(text, kStamp);
    ASSERT_TRUE(back);
    const auto start = std::chrono::steady_clock::now();
    const Snapshot end = replayUpTo(*back, match.at.size() - 1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::cout << "replayed in " << ms << " ms\n";
    EXPECT_TRUE(same(match.at.back(), end));
    // For tests/web/measure_resume.mjs: the record up to the results'
    // question, under the page's stamp.
    const char* out = std::getenv("MK_SAVED_MATCH_OUT");
    const char* stamp = std::getenv("MK_SAVED_MATCH_STAMP");
    if (out && stamp) {
        std::ofstream file(out, std::ios::binary);
        file << encodeRecord(cutRecord(match.record, match.at.size() - 1), stamp);
    }
}

}  // namespace
}  // namespace mk::web
