// The match: rounds with the marks swapped every round, the turns of a round,
// and the placing of a mark.
#include "board_ui/board_ui.hpp"
#include "board_ui/geometry.hpp"
#include "computer/computer.hpp"
#include "match/match.hpp"

namespace mk {

// Plays all rounds and shows the results. Colour play runs in 40 columns, the results included,
// and 80 columns come back only after the final clearing.
void playMatch(Game& game) {
    Console& con = game.console;
    GameState& s = game.state;
    game.random.seed(con.timeOfDay());
    con.setColours(15, 0);
    con.clearScreen();
    s.score[1] = 0;
    s.score[2] = 0;
    const int rounds = s.roundsPerMatch;
    for (s.roundNumber = 1; s.roundNumber <= rounds; ++s.roundNumber) {
        // Rows and columns count from 1. A mark left from the last round could complete a line in
        // this one.
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) s.board[r][c] = 0;
        if (!s.monochrome()) con.setTextMode(40);
        const bool odd = s.roundNumber % 2 == 1;
        s.playerSymbol[1] = odd ? "X" : "O";
        s.playerSymbol[2] = odd ? "O" : "X";
        drawGameScreen(game);
        playRound(game);
    }
    showResults(game);
    con.setColours(15, 0);
    con.clearScreen();
    if (!s.monochrome()) con.setTextMode(80);
}

void playRound(Game& game) {
    GameState& s = game.state;
    for (s.turnNumber = 1; s.turnNumber <= 9; ++s.turnNumber) {
        // The holder of "X" moves on odd turns.
        const int player = s.roundNumber % 2 + (1 + s.turnNumber) % 2;
        // Round 1 gives 1, 2, 1 and so on. In round 2 the sum for turn 1 is 0 + 0, which stands
        // for player 2, and for turn 2 it is 0 + 1, player 1.
        s.currentPlayer = static_cast<std::int16_t>(player == 0 ? 2 : player);
        if (s.isComputer(s.currentPlayer)) {
            if (s.level == 1)
                chooseMoveLevel1(game);
            else if (s.level == 2)
                chooseMoveLevel2(game);
            else
                chooseMoveLevel3(game);
        } else {
            readHumanMove(game);
        }
        // The move is chosen by now but not yet on the board. evaluateRound looks only for a line
        // of the current player, so it has to follow placeMark within the same turn.
        checkForEscape(game);
        placeMark(game);
        evaluateRound(game);
        if (s.roundWinner != 0) break;
    }
}

void placeMark(Game& game) {
    Console& con = game.console;
    GameState& s = game.state;
    con.setColours(15, 4);
    con.hideCursor();
    con.moveCursor(cellScreenRow(s.moveRow), cellScreenColumn(s, s.moveColumn));
    con.write(s.playerSymbol[s.currentPlayer]);
    s.board[s.moveRow][s.moveColumn] = s.currentPlayer;
    // One second in quarters, so that Escape is looked at four times instead of once at the end.
    for (int i = 0; i < 4; ++i) {
        con.pause(0.25);
        checkForEscape(game);
    }
}

}  // namespace mk
