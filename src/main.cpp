// MOLVELDERSKAMPIOENTJE on a terminal: the console, the random source and the
// game, wired together.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "game/game_state.hpp"
#include "shell/shell.hpp"
#include "terminal/terminal_console.hpp"

int main() {
    if (!isatty(STDIN_FILENO)) {
        std::fputs("molvelderskampioentje: de invoer is geen terminal; start het spel in een "
                   "terminalvenster\n",
                   stderr);
        return 1;
    }
    if (!isatty(STDOUT_FILENO)) {
        std::fputs("molvelderskampioentje: de uitvoer is geen terminal; start het spel zonder "
                   "de uitvoer om te leiden\n",
                   stderr);
        return 1;
    }
    std::unique_ptr<mk::TerminalConsole> console;
    try {
        console = std::make_unique<mk::TerminalConsole>();
    } catch (const mk::TerminalUnavailable& e) {
        std::fprintf(stderr, "molvelderskampioentje: %s\n", e.what());
        return 1;
    }
    mk::SeededRandom random;
    mk::Game game(*console, random);
    int status = 0;
    try {
        mk::startUp(game);
        mk::initGlobals(game);
        mk::runMainLoop(game);
    } catch (const mk::ProgramTerminated& end) {
        status = end.status;
    }
    console->endOfProgram();
    console->restoreTerminal();
    return status;
}
