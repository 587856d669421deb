/*
 * Turns SDL key presses and text input into the game's keys, keeping no state between calls. A
 * press is tried as Alt+Enter, then as a keypad digit, a named key and a function key; typed text
 * is converted separately. A character must come out of one of the two routes only, or it would be
 * typed twice.
 */
#include "window/window_keys.hpp"

#include "console/cp437.hpp"

namespace mk::window {

namespace {

// The keypad without NumLock: the PC's cursor keys.
Key keypadNavigation(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_KP_0: return keys::insert;
    case SDLK_KP_1: return keys::end;
    case SDLK_KP_2: return keys::down;
    case SDLK_KP_3: return keys::pageDown;
    case SDLK_KP_4: return keys::left;
    case SDLK_KP_6: return keys::right;
    case SDLK_KP_7: return keys::home;
    case SDLK_KP_8: return keys::up;
    case SDLK_KP_9: return keys::pageUp;
    case SDLK_KP_PERIOD: return keys::del;
    default: return keys::none;  // 5 gives nothing
    }
}

bool isKeypadDigit(SDL_Keycode sym) {
    // SDL numbers keypad 1 to 9 consecutively but puts 0 after 9, so 0 needs its own test.
    return (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) || sym == SDLK_KP_0 || sym == SDLK_KP_PERIOD;
}

}  // namespace

KeyDown keyForKeyDown(SDL_Keycode sym, Uint16 mod) {
    const bool alt = (mod & KMOD_ALT) != 0;
    // Tested before the switch, which would otherwise return a plain Enter whatever the modifiers.
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt) return {keys::none, true};
    if (isKeypadDigit(sym)) {
        // With NumLock the digit (or the point) arrives as text input.
        if (mod & KMOD_NUM) return {};
        return {keypadNavigation(sym)};
    }
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {keys::enter};
    case SDLK_ESCAPE: return {keys::escape};
    case SDLK_BACKSPACE: return {keys::backspace};
    case SDLK_TAB: return {keys::tab};
    case SDLK_UP: return {keys::up};
    case SDLK_DOWN: return {keys::down};
    case SDLK_LEFT: return {keys::left};
    case SDLK_RIGHT: return {keys::right};
    case SDLK_HOME: return {keys::home};
    case SDLK_END: return {keys::end};
    case SDLK_PAGEUP: return {keys::pageUp};
    case SDLK_PAGEDOWN: return {keys::pageDown};
    case SDLK_INSERT: return {keys::insert};
    case SDLK_DELETE: return {keys::del};
    default: break;
    }
    // Relies on SDL numbering F1 to F10 consecutively: F1 gives 59, F10 gives 68. F11 and F12 fall
    // through to the empty result.
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return {keys::extended(static_cast<std::uint8_t>(59 + (sym - SDLK_F1)))};
    return {};
}

std::vector<Key> keysForText(std::string_view utf8) {
    std::vector<Key> out;
    const std::string code = utf8ToCp437(utf8);
    for (const char c : code) {
        // Control characters never come as text; a stray one is dropped.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        out.push_back(Key::character(c));
    }
    return out;
}

}  // namespace mk::window
