// Feeds arbitrary key streams to the whole program on the headless console.
// Each input is read as pairs of bytes: a delay in ticks and a key. Nothing
// may crash or hang; the program either waits for more keys (the run ends
// there) or quits through the main menu.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "headless/headless_console.hpp"
#include "game/game_state.hpp"
#include "shell/shell.hpp"

namespace {

mk::Key keyFor(std::uint8_t b) {
    using namespace mk;
    // Mostly the keys the game listens to, sometimes anything at all.
    static const Key table[] = {keys::enter, keys::escape, keys::up, keys::down, keys::left,
                                keys::right, keys::home, keys::end, keys::insert, keys::del,
                                keys::backspace, keys::pageUp, keys::pageDown, keys::tab,
                                keys::f1, "J", "j", "N", "n", "1", "2", "3", "9", " "};
    constexpr std::size_t n = sizeof table / sizeof table[0];
    if (b < 2 * n) return table[b % n];
    if (b >= 250) return keys::extended(static_cast<std::uint8_t>(b * 7));
    return Key::character(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    mk::HeadlessConsole con((data[0] & 1) != 0);
    mk::SeededRandom random;
    mk::Game game(con, random);
    con.setTimeOfDay(data[0]);
    con.setIdleLimit(3000);
    con.setTimeLimit(5'000'000);
    long tick = 1;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        tick += data[i] % 16;
        con.keyAt(tick, keyFor(data[i + 1]));
    }
    try {
        mk::startUp(game);
        mk::initGlobals(game);
        mk::runMainLoop(game);
    } catch (const mk::OutOfInput&) {
        // The program waits for keys the input does not have.
    }
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (game.state.board[r][c] < 0 || game.state.board[r][c] > 2) __builtin_trap();
    if (game.lastFailureCode != 0) __builtin_trap();  // no step may fail
    return 0;
}
