#include <benchmark/benchmark.h>

#include "board_ui/board_ui.hpp"
#include "computer/rules.hpp"
#include "headless/headless_console.hpp"
#include "match/match.hpp"
#include "shell/shell.hpp"
#include "support/expert_proof.hpp"

namespace {

// The whole game tree of "Experts" against every opponent, moving first and
// moving second, every outcome of its draws.
void BM_ExpertProof(benchmark::State& state) {
    const bool first = state.range(0) != 0;
    long positions = 0, games = 0;
    for (auto _ : state) {
        const mk::test::ExpertProofReport r = mk::test::proveExpertNeverLoses(first, 1);
        if (r.lost != 0) state.SkipWithError("a round was lost");
        positions = r.positions;
        games = r.won + r.drawn + r.lost;
        benchmark::DoNotOptimize(r);
    }
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["games"] = static_cast<double>(games);
}
BENCHMARK(BM_ExpertProof)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One move choice of each level in the middle of a round.
void BM_ChooseCell(benchmark::State& state) {
    mk::Board board{};
    board[1][1] = 1;  // the computer in 1, the opponent in 5: move 3
    board[2][2] = 2;
    mk::SeededRandom random;
    random.seed(1.0);
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int cell = level == 1   ? mk::chooseCellLevel1(board, 1, random)
                   : level == 2 ? mk::chooseCellLevel2(board, 1, 3, random)
                                : mk::chooseCellLevel3(board, 1, 3, random);
        benchmark::DoNotOptimize(cell);
    }
}
BENCHMARK(BM_ChooseCell)->Arg(1)->Arg(2)->Arg(3);

// A whole match of two computer players at one level on the headless
// console, from the start to the results screen, left with one key.
void BM_HeadlessMatch(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int rounds = static_cast<int>(state.range(1));
    long ticks = 0;
    for (auto _ : state) {
        mk::HeadlessConsole con(false);
        mk::SeededRandom random;
        mk::Game game(con, random);
        mk::startUp(game);
        mk::initGlobals(game);
        mk::GameState& s = game.state;
        s.playerName[1] = "COMPUTER";
        s.playerName[2] = "COMPUTER";
        s.level = static_cast<std::int16_t>(level);
        s.roundsPerMatch = static_cast<std::int16_t>(rounds);
        con.setIdleLimit(10'000'000);
        bool pressed = false;
        con.onTick([&](mk::HeadlessConsole& c) {
            if (!pressed && s.roundNumber > s.roundsPerMatch) {
                pressed = true;
                c.press({mk::Key(" ")});
            }
        });
        mk::playMatch(game);
        if (s.score[1] + s.score[2] != rounds) state.SkipWithError("the scores do not add up");
        ticks = con.now();
    }
    state.counters["virtual_ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_HeadlessMatch)->Args({3, 100})->Args({1, 100})->Unit(benchmark::kMillisecond);

// A person to move while nothing is pressed: the frame blinks for 1000 of
// its three-tick cycles on the headless console, then Enter. What one cycle
// of the waiting costs the program itself, without any front end.
void BM_PersonToMove(benchmark::State& state) {
    constexpr long kCycles = 1000;
    for (auto _ : state) {
        mk::HeadlessConsole con(false);
        mk::SeededRandom random;
        mk::Game game(con, random);
        mk::startUp(game);
        mk::initGlobals(game);
        mk::GameState& s = game.state;
        s.playerName[1] = "Anna";
        s.playerName[2] = "Bob";
        s.roundNumber = 1;
        s.playerSymbol[1] = "X";
        s.playerSymbol[2] = "O";
        s.currentPlayer = 1;
        s.turnNumber = 1;
        con.setTextMode(40);
        mk::drawGameScreen(game);
        con.keyAt(con.now() + 3 * kCycles, mk::keys::enter);
        mk::readHumanMove(game);
    }
    state.counters["cycles"] = benchmark::Counter(static_cast<double>(kCycles) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PersonToMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
