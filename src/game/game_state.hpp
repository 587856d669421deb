// The one set of program-wide variables through which all parts of the game
// talk to each other, and the context that every procedure receives.
//
// Arrays are indexed from 1 as the game speaks of them: board[row][column]
// with row and column 1..3, playerName[1..2], levelName[1..3]; element 0 is
// unused.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "game/random.hpp"

namespace mk {

struct GameState {
    // 0 empty, 1 or 2: the player whose mark is in the cell.
    std::array<std::array<std::int16_t, 4>, 4> board{};
    // 1..8 characters without trailing blanks; "COMPUTER" is a computer player.
    std::array<std::string, 3> playerName;
    // "X" or "O", the two always differ during a match.
    std::array<std::string, 3> playerSymbol;
    std::array<float, 3> score{};
    std::array<std::string, 4> levelName;
    std::int16_t level = 0;            // 1..3, 0 until first chosen
    std::int16_t roundsPerMatch = 0;   // 1, 10 or 100
    std::int16_t roundNumber = 0;
    std::int16_t turnNumber = 0;       // 1..9
    std::int16_t currentPlayer = 0;    // 1 or 2
    std::int16_t moveColumn = 0;       // 1..3, 1 = left
    std::int16_t moveRow = 0;          // 1..3, 1 = top
    std::int16_t roundWinner = 0;      // 0, or the player who completed a line
    std::uint16_t videoSegment = 0;    // 0xB800 colour, 0xB000 monochrome
    std::int16_t menuChoice = 0;       // 1 play, 2 instructions, 9 end
    std::int16_t quitRequested = 0;

    bool monochrome() const { return videoSegment == kMonochromeSegment; }
    bool isComputer(int player) const { return playerName[player] == "COMPUTER"; }
    bool computerPlays() const { return isComputer(1) || isComputer(2); }
};

// Everything a procedure may use: the state, the console and the random
// source. There is one per run; tests make their own.
struct Game {
    GameState state;
    Console& console;
    RandomSource& random;
    int lastFailureCode = 0;  // kept by the failure trap
    bool handlingFailure = false;
    // The screen kept by saveScreen while the abort dialog is shown: all
    // 2000 cells of display memory, in 40 columns as in 80.
    DisplayMemory screenBuffer{};

    Game(Console& c, RandomSource& r) : console(c), random(r) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
};

// Thrown by abandonToMainMenu; caught by the main loop, which carries on at
// its test so that the main menu is shown next. Whatever the abandoned set-up
// or match left on the screen or in the tone queue is cleared away by the
// catcher, not by the dialog that throws.
struct AbandonToMainMenu {};

// Leaves whatever runs below the main loop; the loop goes on at its test.
[[noreturn]] inline void abandonToMainMenu(Game&) { throw AbandonToMainMenu{}; }

}  // namespace mk
