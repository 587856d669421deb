/*
 * Runs a computer turn for each of the three levels through one shared sequence, into which each
 * level passes its own cell-choosing rule as a lambda.
 */
#include "computer/computer.hpp"

#include "board_ui/board_ui.hpp"
#include "computer/board_analysis.hpp"
#include "computer/rules.hpp"

namespace mk {

namespace {

// Every level: the status line while it chooses and shows its move.
template <class Choose>
void playComputerMove(Game& game, Choose choose) {
    showComputerStatus(game);
    // The cell must be stored before the move is shown. The lambdas draw from the game's own
    // random source, so each choice advances it.
    setMoveFromCell(game, choose(game.state));
    showComputerMove(game);
    clearComputerStatus(game);
}

}  // namespace

void chooseMoveLevel1(Game& game) {
    playComputerMove(game, [&](const GameState& s) {
        return chooseCellLevel1(s.board, s.currentPlayer, game.random);
    });
}

void chooseMoveLevel2(Game& game) {
    playComputerMove(game, [&](const GameState& s) {
        return chooseCellLevel2(s.board, s.currentPlayer, s.turnNumber, game.random);
    });
}

void chooseMoveLevel3(Game& game) {
    playComputerMove(game, [&](const GameState& s) {
        return chooseCellLevel3(s.board, s.currentPlayer, s.turnNumber, game.random);
    });
}

}  // namespace mk
