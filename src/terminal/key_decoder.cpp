#include "terminal/key_decoder.hpp"

#include "console/cp437.hpp"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace mk {
namespace {

Key decodeKeyCode(std::uint32_t code) {
    switch (code) {
    case KEY_UP: return keys::up;
    case KEY_DOWN: return keys::down;
    case KEY_LEFT: return keys::left;
    case KEY_RIGHT: return keys::right;
    // Home and End: the cursor block's own keys, the keypad's corners, and the
    // "find" and "select" keys that vt220-style keyboards send in their place.
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return keys::home;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return keys::end;
    case KEY_PPAGE:
    case KEY_A3: return keys::pageUp;
    case KEY_NPAGE:
    case KEY_C3: return keys::pageDown;
    case KEY_IC: return keys::insert;
    case KEY_DC: return keys::del;
    case KEY_BACKSPACE: return keys::backspace;
    case KEY_ENTER: return keys::enter;
    default: break;
    }
    if (code >= static_cast<std::uint32_t>(KEY_F(1)) && code <= static_cast<std::uint32_t>(KEY_F(10)))
        return keys::extended(static_cast<std::uint8_t>(59 + (code - KEY_F(1))));
    return keys::none;
}

Key decodeCharacter(std::uint32_t ch) {
    switch (ch) {
    case 0: return keys::none;  // Ctrl+Space: no character on the PC either
    case '\r':
    case '\n': return keys::enter;
    case 0x08:
    case 0x7F: return keys::backspace;
    default: break;
    }
    // Other control characters (Tab, Escape, Ctrl+letters) are the same
    // bytes on the PC keyboard.
    if (ch < 0x20) return Key(1, static_cast<char>(ch));
    if (ch < 0x7F) return Key(1, static_cast<char>(ch));
    // Letters typed beyond ASCII arrive as their code page 437 character when
    // it has one. Code page 437's pictures for the control codes (☺, ♪, ⌂)
    // would reach the program as control characters, so they are dropped.
    if (auto code = unicodeToCp437(static_cast<char32_t>(ch)); code && *code >= 0x80)
        return Key(1, static_cast<char>(*code));
    return keys::none;
}

}  // namespace

Key decodeTerminalInput(TerminalInput input) {
    return input.isKeyCode ? decodeKeyCode(input.value) : decodeCharacter(input.value);
}

}  // namespace mk
