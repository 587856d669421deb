// MOLVELDERSKAMPIOENTJE in a web page: the console on the page, the random
// source and the game, wired together.
#include <memory>

#include "game/game_state.hpp"
#include "shell/shell.hpp"
#include "web/match_keeper.hpp"
#include "web/web_console.hpp"

int main() {
    // The console and the game live on the heap for the life of the page:
    // the page's key handler still reaches the console after the game, and
    // main's own frame is put aside at every wait.
    auto* console = new mk::web::WebConsole(mk::web::pageAsksForMonochrome());
    auto* random = new mk::SeededRandom;
    // After "9. Einde programma" the page offers to play again: the program
    // starts once more from its title screen, with a game of its own, as
    // it would when started anew.
    for (;;) {
        auto game = std::make_unique<mk::Game>(*console, *random);
        // The match that the page kept before it was loaded again, if any.
        auto keeper = std::make_unique<mk::web::MatchKeeper>(*game, *console);
        try {
            mk::startUp(*game);
            mk::initGlobals(*game);
            keeper->resume();
            mk::runMainLoop(*game, keeper->watch());
        } catch (const mk::ProgramTerminated&) {
            // The game's own end: the page says so below.
        }
        keeper->programEnded();
        console->endOfProgram();
        console->finish();
        console->waitForRestart();
        // The failure trap of the next game replaces this one's.
        console->setFailureHandler(nullptr);
    }
}
