// Test helpers: a game on the headless console, scripted random numbers, and
// screens as readable text (characters, plus attribute ids with a legend).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "headless/headless_console.hpp"
#include "game/game_state.hpp"

namespace mk::test {

// Gives the numbers it was handed, in order; fails the test when it runs
// out (a rule drew more often than expected).
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<double> values) : values_(values) {}
    void push(double r) { values_.push_back(r); }
    void seed(double) override { ++seeds; }
    double next() override;
    std::size_t left() const { return values_.size(); }
    int drawn = 0;
    int seeds = 0;

private:
    std::deque<double> values_;
};

// A game on a headless console; `monochrome` picks the display kind that
// start-up will find. TestGame draws from a seeded source, ScriptedGame from
// numbers the test pushes.
void startGame(Game& game);  // startUp and initGlobals

template <class Random>
struct HeadlessGame {
    explicit HeadlessGame(bool monochrome = false) : con(monochrome), game(con, random) {}
    // startUp and initGlobals, as the program begins.
    void start() { startGame(game); }
    HeadlessConsole con;
    Random random;
    Game game;
    GameState& state() { return game.state; }
};
using TestGame = HeadlessGame<SeededRandom>;
using ScriptedGame = HeadlessGame<ScriptedRandom>;

// Runs `step`, a match or a part of one, as the main loop runs a match: an
// abandon passes the main loop's clean-up of the match (clearAbandonedMatch)
// before it reaches the test.
void asInTheMainLoop(Game& game, const std::function<void()>& step);

// The characters of `length` cells from (row, column), as UTF-8.
std::string textAt(const Console& con, int row, int column, int length);
// The whole visible row as UTF-8.
std::string rowText(const Console& con, int row);
std::uint8_t attrAt(const Console& con, int row, int column);
// The cells hold `utf8` in foreground on background (16..31 blinking).
::testing::AssertionResult hasText(const Console& con, int row, int column,
                                   std::string_view utf8, int foreground, int background);
// Every cell of the range has the colours.
::testing::AssertionResult hasColours(const Console& con, int row, int column, int length,
                                      int foreground, int background);

// The screen as text: 25 rows of characters, a blank line, 25 rows of
// attribute ids, and a legend line "a=15/4 b=0/7 ..." (blinking shown as
// 31/0). Ids are given in order of first appearance.
std::string renderScreen(const Console& con);
// Compares the screen with tests/fixtures/<name>.txt; with MK_UPDATE_FIXTURES
// set it writes the file instead. On a mismatch both screens are printed.
::testing::AssertionResult matchesFixture(const Console& con, const std::string& name);
// Compares `actual` with the text file tests/fixtures/<file>; with
// MK_UPDATE_FIXTURES set it writes the file instead.
::testing::AssertionResult matchesTextFixture(const std::string& actual, const std::string& file);

// On a started game: the colour (40 columns) or monochrome game screen of
// round 1, `name` (X) against Bob (O), player 1 to move.
void drawFirstMove(Game& game, const std::string& name = "Anna");
// The same from the start, no tones recorded yet.
void prepareMove(TestGame& t, const std::string& name = "Anna");

// Count of tones with this frequency and duration.
int countTones(const HeadlessConsole& con, double hz, double ticks);

}  // namespace mk::test
