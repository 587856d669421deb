// Soak: plays many matches of every pairing on the headless console, driven
// by random key streams and presses (with Escape, J and N, type-ahead and bursts), and
// checks the game's invariants after every clock tick and every match.
//
//   molvelder_soak [--matches N] [--seed S] [--mono] [--verbose]
//
// --verbose prints a line on standard error for every match as it ends or is
// abandoned.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "headless/headless_console.hpp"
#include "game/game_state.hpp"
#include "shell/shell.hpp"

namespace {

using namespace mk;

std::string text(const Console& con, int row, int column, int length) {
    // Text that would run past the right edge gives an empty string, so a test for an 80-column
    // screen simply fails on a 40-column one instead of reading outside it.
    if (column + length - 1 > con.width()) return {};
    std::string out;
    for (int c = column; c < column + length; ++c) out += static_cast<char>(con.readCharacter(row, c));
    return out;
}

bool screenHas(const Console& con, int row, int column, const std::string& what) {
    return text(con, row, column, static_cast<int>(what.size())) == what;
}

// Thrown from the tick callback and caught in main, so it passes through the game code on its way.
// It has no base class, so a handler for std::exception does not catch it.
struct Failure {
    std::string what;
};

// Plays the game from the outside. It recognises the current screen by fixed texts at fixed
// positions and queues keys or presses that suit it, mixed with noise. The few flags it keeps tell
// what cannot be read from the screen, such as whether a match is under way and whether its result
// has been counted.
class Driver {
public:
    Driver(HeadlessConsole& con, Game& game, unsigned seed, long matches, bool verbose)
        : con_(con), game_(game), rng_(seed), target_(matches), verbose_(verbose) {}

    // The checks run on every tick, the decisions only when the queue is empty. Keys planned for
    // later ticks are therefore used up before the screen is judged again.
    void onTick() {
        check();
        if (con_.keysLeft() > 0) return;
        decide();
    }

    long normalEnds = 0;
    long abandons = 0;
    long setupEscapes = 0;
    long instructionVisits = 0;
    // Counted when the number of rounds is chosen, so matches that are abandoned later are
    // included.
    long pairings[4] = {0, 0, 0, 0};  // humans, human-computer, computer-human, computers
    long endsByRounds[3] = {0, 0, 0};  // normal ends of 1-, 10- and 100-round matches
    long endsByLevel[4] = {0, 0, 0, 0};  // normal ends with a computer, by level

private:
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    // Gives 0 to n - 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    void key(const Key& k, long delay = 0) { con_.keyAt(con_.now() + delay, k); }

    // Escape and J are in the pool, so noise can open the abort dialog and even confirm it. Places
    // that must not be left by accident filter the result or use their own keys.
    Key noise() {
        static const std::vector<Key> pool = {
            keys::up, keys::down, keys::left, keys::right, keys::enter, keys::escape, "J", "n",
            "x", "7", " ", keys::tab, keys::f1, keys::pageUp, keys::home, keys::del,
            keys::backspace, "\x82", "1", "3"};
        return pool[pick(static_cast<int>(pool.size()))];
    }

    // A press somewhere on the screen: it stands for whatever the waiting
    // screen says, or for nothing.
    void click(long delay = 0) {
        con_.clickAt(con_.now() + delay, 1 + pick(kRows), 1 + pick(con_.width()));
    }

    void burst(int n) {
        // Three keys share a tick: a burst of six puts three in the current tick and three in the
        // next.
        for (int i = 0; i < n; ++i) key(noise(), i / 3);
    }

    [[noreturn]] void fail(const std::string& what) { throw Failure{what}; }

    // With --verbose, a line for every match: how it ended, who played, at
    // what level, its rounds, its score so far and its ticks.
    void trace(const char* how) const {
        if (!verbose_) return;
        const GameState& s = game_.state;
        // The match number is the sum of both counters, so the caller has to raise its counter
        // before calling this. Without a computer player the level is shown as 0.
        std::fprintf(stderr, "match %ld %s at tick %ld: %s against %s, level %d, %d rounds, %.1f-%.1f, %ld ticks\n",
                     normalEnds + abandons, how, con_.now(), s.isComputer(1) ? "computer" : "person",
                     s.isComputer(2) ? "computer" : "person", s.computerPlays() ? s.level : 0,
                     s.roundsPerMatch, s.score[1], s.score[2], con_.now() - matchStart_);
    }

    // Rules that must hold at any tick, also in the middle of a move or an animation. The board
    // and the press zones are checked on all screens, the counts and scores only during a match.
    void check() {
        const GameState& s = game_.state;
        int marks = 0;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                int v = s.board[r][c];
                if (v < 0 || v > 2) fail("board cell holds " + std::to_string(v));
                // Adds 1 for a cell that is not empty, whichever player holds it.
                marks += v != 0;
            }
        for (const PressZone& zone : con_.pressZones().zones) {
            if (zone.keys.empty() && !zone.typing) fail("a zone that stands for no key");
            // Rows and columns count from 1, so the last one covered is start + size - 1. A zone
            // of width 0 covers nothing and is not checked for its place.
            if (zone.width > 0 && (zone.row < 1 || zone.row + zone.height - 1 > kRows || zone.column < 1 ||
                                   zone.column + zone.width - 1 > con_.width()))
                fail("a zone off the screen at " + std::to_string(zone.row) + "," +
                     std::to_string(zone.column));
        }
        if (inMatch_) {
            // The number of marks may lag one behind the turn number: at turn 5 the board may hold
            // 4 or 5 marks. An empty board is accepted at any turn.
            if (marks > s.turnNumber) fail("more marks than moves");
            if (marks != 0 && marks < s.turnNumber - 1) fail("fewer marks than moves");
            // A round is worth one point in all, shared or not, so the sum cannot pass the number
            // of the current round.
            if (s.score[1] + s.score[2] > s.roundNumber) fail("more points than rounds");
            if (con_.now() - matchStart_ > matchTickBound()) fail("a match runs without end");
        }
    }

    long matchTickBound() const {
        // Generous: every round of a match is bounded by its moves, pauses,
        // flashes and the driver's own key delays.
        return 20000L * game_.state.roundsPerMatch + 20000;
    }

    bool atMainMenu() const { return screenHas(con_, 20, 30, "Kies een mogelijkheid"); }
    bool atQuestion(int row) const { return screenHas(con_, row, 46, "COMPUTER? (J/N)"); }
    // The label stays on the row after the name is entered, so the visible cursor is what tells an
    // open field from a finished one.
    bool atName(int row) const {
        return screenHas(con_, row, 30, "Wat is Uw naam? ") && con_.cursorVisible();
    }
    bool atLevelMenu() const { return screenHas(con_, 20, 31, "Kies het spelniveau"); }
    bool atRoundMenu() const { return screenHas(con_, 20, 27, "Kies het aantal spelronden"); }
    bool atInstructions() const { return screenHas(con_, 3, 5, " INSTRUKTIES MOLVELDERSKAMPIOENTJE"); }
    bool atAbortBox() const {
        // The box is centred, so on 80 columns it starts 20 further right than on 40.
        const int col = con_.width() == 40 ? 10 : 30;
        return screenHas(con_, 13, col, "Spel afbreken? (J/N)");
    }
    bool atMovePrompt() const {
        const int col = game_.state.monochrome() ? 35 : 15;
        // The width is compared too, so that the text counts only in the mode in which the game
        // screen is drawn.
        return con_.width() == (game_.state.monochrome() ? 80 : 40) &&
               screenHas(con_, 21, col, "Geef Uw zet");
    }
    bool atResults() const {
        const int col = game_.state.monochrome() ? 31 : 11;
        // Two columns are tried because the heading for a single round starts one column further
        // right.
        return screenHas(con_, 8, col, "Uitslag na") || screenHas(con_, 8, col + 1, "Uitslag na");
    }

    // The order of the tests matters. The abort box lies over the game screen, whose texts can
    // still be visible around it, so it is tested before the results and the move prompt. The main
    // menu comes first, as it closes the books on the match before.
    void decide() {
        GameState& s = game_.state;
        if (atMainMenu()) {
            // Back at the menu without having seen the results means that the match was given up.
            // Both flags are cleared afterwards, so the match is counted once.
            if (inMatch_ && !sawResults_) {
                ++abandons;
                trace("abandoned");
            }
            inMatch_ = false;
            sawResults_ = false;
            answered_ = 0;
            if (con_.width() != 80) fail("main menu on a 40-column screen");
            // Abandoned matches count towards the target too. The 9 quits the program, which ends
            // the main loop and the run.
            if (normalEnds + abandons >= target_) return key("9", 1 + pick(3));
            if (uniform() < 0.03) {
                ++instructionVisits;
                return key("2", 1);
            }
            if (uniform() < 0.1) burst(2);
            // Two bits: 2 makes player 1 the computer, 1 player 2. The value 2 thus gives computer
            // against person.
            pairing_ = pick(4);
            return key("1", 1 + pick(3));
        }
        if (atInstructions()) {
            if (uniform() < 0.3) return key(keys::escape, 1);
            return key(uniform() < 0.5 ? keys::pageDown : (uniform() < 0.5 ? keys::pageUp : noise()), 1);
        }
        for (int p = 1; p <= 2; ++p) {
            const int row = 12 + 2 * p;
            // The question can still be on screen after its answer was taken; answered_ keeps the
            // driver from answering it again.
            if (atQuestion(row) && answered_ != p) {
                if (uniform() < 0.01) {
                    ++setupEscapes;
                    return key(keys::escape, 1);
                }
                // Either way a key that is no answer, so the question has to refuse it and wait
                // for the real one a tick later.
                if (uniform() < 0.1) key(noise() == keys::escape ? keys::up : keys::left, 1);
                const bool computer = p == 1 ? (pairing_ & 2) : (pairing_ & 1);
                answered_ = p;
                return key(computer ? (uniform() < 0.5 ? Key("J") : Key("j")) : (uniform() < 0.5 ? Key("N") : Key("n")), 2);
            }
            if (atName(row)) {
                // These letters cannot spell COMPUTER, so a player meant to be a person stays one
                // and the chosen pairing holds.
                static const std::vector<Key> edits = {"a", "B", " ", "\x82", "z", keys::left, keys::right,
                                                       keys::home, keys::end, keys::insert, keys::del,
                                                       keys::backspace, keys::up, keys::f10};
                const int n = pick(12);
                // The edits take ticks 0 to n - 1, a press in the field comes at n, and Enter
                // follows at n + 1, after all of them.
                for (int i = 0; i < n; ++i) key(edits[pick(static_cast<int>(edits.size()))], i);
                if (uniform() < 0.2) con_.clickAt(con_.now() + n, row, 46 + pick(8));
                if (uniform() < 0.005) return key(keys::escape, n);
                return key(keys::enter, n + 1);
            }
        }
        if (atLevelMenu()) {
            answered_ = 0;
            if (uniform() < 0.1) key(noise(), 1);
            return key(Key::character(static_cast<std::uint8_t>('1' + pick(3))), 2);
        }
        if (atRoundMenu()) {
            answered_ = 0;
            // Mostly short matches; long ones now and then.
            const double r = uniform();
            // About 70% of the matches have one round, 25% ten and 5% a hundred.
            const char digit = r < 0.7 ? '1' : (r < 0.95 ? '2' : '3');
            // The match is taken to begin with this choice; from here on check applies the match
            // rules and measures its length.
            inMatch_ = true;
            sawResults_ = false;
            matchStart_ = con_.now();
            ++pairings[(s.isComputer(1) ? 2 : 0) + (s.isComputer(2) ? 1 : 0)];
            return key(Key::character(static_cast<std::uint8_t>(digit)), 2);
        }
        if (atAbortBox()) {
            if (uniform() < 0.2) key(noise() == keys::escape ? Key("x") : keys::enter, 1);
            if (uniform() < 0.1) click(1);
            // Long matches are abandoned less often, so that they also end.
            const double abandon = 0.15 / std::max<int>(1, s.roundsPerMatch);
            return key(uniform() < abandon ? (uniform() < 0.5 ? Key("J") : Key("j")) : (uniform() < 0.5 ? Key("N") : Key("n")), 2);
        }
        if (atResults()) {
            // The results stay up for several ticks and may be judged more than once; the flag
            // makes the count and the score check happen once a match.
            if (!sawResults_) {
                sawResults_ = true;
                ++normalEnds;
                trace("ended");
                ++endsByRounds[s.roundsPerMatch == 1 ? 0 : (s.roundsPerMatch == 10 ? 1 : 2)];
                if (s.computerPlays() && s.level >= 1 && s.level <= 3) ++endsByLevel[s.level];
                const float total = s.score[1] + s.score[2];
                // Scores move in halves, which a float holds exactly, so they can be compared
                // directly: 6.5 and 3.5 must give 10.
                if (total != s.roundsPerMatch)
                    fail("scores add up to " + std::to_string(total) + " after " +
                         std::to_string(s.roundsPerMatch) + " rounds");
            }
            return key(uniform() < 0.2 ? keys::escape : noise(), 1 + pick(3));
        }
        if (atMovePrompt()) {
            // One draw divides the cases: 0.3% Escape, just under 5% a burst, 20% a press, and the
            // rest a move by keys.
            const double r = uniform();
            if (r < 0.003) return key(keys::escape, 1);
            if (r < 0.05) return burst(1 + pick(6));
            if (r < 0.25) {
                // A press on a cell, or somewhere off the board.
                if (uniform() < 0.8) {
                    const int mono = s.monochrome();
                    // Cells are three rows by five columns. The rows come out as 7-9, 11-13 and
                    // 15-17; the columns as 12-16, 18-22 and 24-28 in colour, and 30-34, 38-42 and
                    // 46-50 in monochrome.
                    return con_.clickAt(con_.now() + 1, 8 + 4 * pick(3) - 1 + pick(3),
                                        (mono ? 30 : 12) + (mono ? 8 : 6) * pick(3) + pick(5));
                }
                // A press anywhere may do nothing, so there is no return here: arrows and Enter
                // follow and still offer a move.
                click(1);
            }
            static const std::vector<Key> moves = {keys::up, keys::down, keys::left, keys::right};
            const int n = pick(4);
            // Arrows arrive at ticks 1, 4 and 7, and Enter after the last of them: at 11 with
            // three arrows, at 2 with none.
            for (int i = 0; i < n; ++i) key(moves[pick(4)], 3 * i + 1);
            return key(keys::enter, 3 * n + 2);
        }
        if (inMatch_ && uniform() < 0.01) {
            // Type-ahead while the computer moves or the screen animates;
            // presses then are dropped, or answer "Druk op een toets".
            if (uniform() < 0.3) return click(pick(4));
            return key(uniform() < 0.2 ? keys::escape : noise(), pick(4));
        }
        // Reached when no known screen is waiting, which includes animations and the computer's
        // thinking. The gap of more than 40 ticks keeps the driver from flooding those with keys,
        // yet gets it past any plain prompt.
        if (con_.now() - lastNudge_ > 40) {
            // Anything else waiting for a key ("Druk op een toets").
            lastNudge_ = con_.now();
            return key(uniform() < 0.1 ? keys::escape : "x", 1);
        }
    }

    HeadlessConsole& con_;
    Game& game_;
    std::mt19937 rng_;
    long target_;
    bool verbose_;
    // Stays true from the choice of rounds until the main menu is back, so also while the results
    // are shown.
    bool inMatch_ = false;
    bool sawResults_ = false;
    // The player whose question was answered last, 0 for none; the menus reset it for the next
    // set-up.
    int answered_ = 0;
    int pairing_ = 0;
    long matchStart_ = 0;
    long lastNudge_ = 0;
};

}  // namespace

// Returns 0 when all matches ran without a complaint, 1 for a failure and 2 for wrong arguments.
int main(int argc, char** argv) {
    long matches = 200;
    unsigned seed = 1;
    bool mono = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value matches none of the branches and ends in the usage
        // message.
        if (!std::strcmp(argv[i], "--matches") && i + 1 < argc) matches = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--mono")) mono = true;
        else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
        else {
            std::fprintf(stderr, "usage: %s [--matches N] [--seed S] [--mono] [--verbose]\n", argv[0]);
            return 2;
        }
    }
    HeadlessConsole con(mono);
    SeededRandom random;
    Game game(con, random);
    con.setTimeOfDay(seed);
    con.setIdleLimit(100000);
    // An allowance of 4,000,000 ticks a match lies above the 2,020,000 that check grants the
    // longest one, so a match that hangs is normally reported by check, with a clearer message.
    con.setTimeLimit(matches * 4'000'000L + 1'000'000L);
    Driver driver(con, game, seed, matches, verbose);
    // The callback holds a reference, so the driver has to live as long as the game runs. It must
    // be set before the start, as the driver is the only source of keys.
    con.onTick([&](HeadlessConsole&) { driver.onTick(); });
    try {
        startUp(game);
        initGlobals(game);
        runMainLoop(game);
    } catch (const Failure& f) {
        std::fprintf(stderr, "soak seed %u: FAILED at tick %ld: %s\n", seed, con.now(), f.what.c_str());
        return 1;
    } catch (const OutOfInput& e) {
        std::fprintf(stderr, "soak seed %u: stuck at tick %ld: %s\n", seed, con.now(), e.what());
        return 1;
    } catch (const ProgramTerminated& e) {
        std::fprintf(stderr, "soak seed %u: program ended with status %d\n", seed, e.status);
        return 1;
    }
    // The game can report a failure and carry on, so a run that reached its normal end is still
    // checked for one.
    if (game.lastFailureCode != 0) {
        std::fprintf(stderr, "soak seed %u: failure code %d was reported\n", seed, game.lastFailureCode);
        return 1;
    }
    std::printf("soak seed %u%s: %ld matches ended normally, %ld abandoned, %ld set-ups escaped, "
                "%ld instruction visits; pairings P-P %ld, P-C %ld, C-P %ld, C-C %ld; "
                "normal ends of 1/10/100 rounds %ld/%ld/%ld, at levels 1/2/3 %ld/%ld/%ld; %ld ticks\n",
                seed, mono ? " (monochrome)" : "", driver.normalEnds, driver.abandons,
                driver.setupEscapes, driver.instructionVisits, driver.pairings[0], driver.pairings[1],
                driver.pairings[2], driver.pairings[3], driver.endsByRounds[0], driver.endsByRounds[1],
                driver.endsByRounds[2], driver.endsByLevel[1], driver.endsByLevel[2],
                driver.endsByLevel[3], con.now());
    return 0;
}
