// The window's keyboard: SDL's key and text events as the PC keys the game
// reads, the same keys the terminal delivers. Typed characters come from
// text input (so the keyboard layout, dead keys and input methods apply) and
// are turned into code page 437; the keys that type nothing come from key
// presses.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace mk::window {

struct KeyDown {
    Key key;                        // empty: the press gives the game nothing
    bool toggleFullscreen = false;  // Alt+Enter
    bool operator==(const KeyDown&) const = default;
};

// A key press: `mod` is SDL's modifier state at the time (KMOD_NUM for
// NumLock). Keys that type a character give nothing here; their text
// arrives as text input.
KeyDown keyForKeyDown(SDL_Keycode sym, Uint16 mod);

// The keys of a text input event (UTF-8): one per character that code page
// 437 has; characters it lacks are dropped.
std::vector<Key> keysForText(std::string_view utf8);

}  // namespace mk::window
