// The page keeps the match being played in the browser's storage, so that
// a reload, a discarded tab or the installed app opened again comes back
// to the same screen of the same match (saved_match.hpp: the record and
// its replay; saved_match.js: the storage).
//
// The record begins as the main menu is about to be drawn; it is kept
// from the set-up's first question (choice 1) until the main menu comes
// again (the match's end, or an abandon) or the program ends. It is stored
// whenever a key has changed it, at the next wait, and as the page is
// hidden or left. At the start a stored record that this program can read
// is replayed; any other is dropped without a word.
#pragma once

#include "game/game_state.hpp"
#include "shell/shell.hpp"
#include "web/web_console.hpp"

namespace mk::web {

class MatchKeeper {
public:
    // The page calls `store` through the keeper it is given.
    MatchKeeper(Game& game, WebConsole& console);
    MatchKeeper(const MatchKeeper&) = delete;
    MatchKeeper& operator=(const MatchKeeper&) = delete;

    // After start-up: takes up the stored match, if there is one this
    // program made on this display kind; true when it is being replayed.
    bool resume();
    // What the main loop tells the keeper.
    MainLoopWatch watch();
    // The program has ended: nothing is kept.
    void programEnded();
    // Stores the record while a match is kept: when a key has changed it
    // since the last store, or `always` (the page is hidden: the reads
    // since count too).
    void store(bool always);

private:
    void atMainMenu();
    void matchBegins();

    Game& game_;
    WebConsole& console_;
    bool kept_ = false;
};

}  // namespace mk::web
