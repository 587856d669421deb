// The page's keyboard: a browser keydown event, by its `key` name and
// modifiers, as the PC key the game reads. Printable characters go by the
// character they type (through code page 437, so é is 0x82); the named keys
// the game knows become their PC codes; everything else stays the
// browser's.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace mk::web {

struct BrowserKey {
    std::string_view key;  // KeyboardEvent.key: "a", "é", "ArrowUp", "F5", "Dead", ...
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The PC key for a keydown event, or nothing when the event is not one of
// the game's keys; the page keeps the browser's own handling (scrolling,
// Backspace navigation, F1 help, quick find on "/") for exactly the events
// that give a key.
std::optional<Key> pcKeyFor(const BrowserKey& event);

// Text typed into the page's text field (a phone's keyboard, a paste, an
// input method's composition) as the keys that type it: each character
// through code page 437; characters the code page lacks, and control
// characters, type nothing, as in the window.
std::vector<Key> keysForTypedText(std::string_view utf8);

}  // namespace mk::web
