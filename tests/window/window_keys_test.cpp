/*
 * Checks two translations that together make up typed input: an SDL key press with its modifiers
 * into a PC key, and UTF-8 text into code page 437 keys. The first runs as a parameterized test,
 * one test per table row; the second loops over its rows inside a single test. The two tables
 * complement each other: a letter or digit must give nothing as a key press, because it arrives as
 * text and would otherwise be entered twice.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "window/window_keys.hpp"

namespace mk::window {
namespace {

struct KeyCase {
    // Becomes part of the test's name through caseName, so two rows must still differ once spaces
    // and punctuation have turned into underscores.
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    // An empty value means the press gives no key and no switch; Alt+Enter also gives no key but
    // sets the second member.
    KeyDown expected;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesThePcKey) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(keyForKeyDown(c.sym, c.mod), c.expected) << c.name;
}

// Enter and Right appear with KMOD_NUM to show that NumLock changes only the keypad's digits and
// point.
const KeyCase kKeyCases[] = {
    {"enter", SDLK_RETURN, KMOD_NONE, {keys::enter}},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, {keys::enter}},
    {"escape", SDLK_ESCAPE, KMOD_NONE, {keys::escape}},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, {keys::backspace}},
    {"tab", SDLK_TAB, KMOD_NONE, {keys::tab}},
    {"up", SDLK_UP, KMOD_NONE, {keys::up}},
    {"down with shift", SDLK_DOWN, KMOD_LSHIFT, {keys::down}},
    {"left", SDLK_LEFT, KMOD_NONE, {keys::left}},
    {"right", SDLK_RIGHT, KMOD_NUM, {keys::right}},
    {"home", SDLK_HOME, KMOD_NONE, {keys::home}},
    {"end", SDLK_END, KMOD_NONE, {keys::end}},
    {"page up", SDLK_PAGEUP, KMOD_NONE, {keys::pageUp}},
    {"page down", SDLK_PAGEDOWN, KMOD_NONE, {keys::pageDown}},
    {"insert", SDLK_INSERT, KMOD_NONE, {keys::insert}},
    {"delete", SDLK_DELETE, KMOD_NONE, {keys::del}},
    {"F1", SDLK_F1, KMOD_NONE, {keys::f1}},
    {"F5", SDLK_F5, KMOD_NONE, {keys::extended(63)}},
    {"F10", SDLK_F10, KMOD_NONE, {keys::f10}},
    {"F11 is no PC key", SDLK_F11, KMOD_NONE, {}},
    // Alt+Enter switches full screen and gives the game nothing.
    {"alt enter", SDLK_RETURN, KMOD_LALT, {keys::none, true}},
    {"right alt keypad enter", SDLK_KP_ENTER, KMOD_RALT, {keys::none, true}},
    // The keypad: digits (as text) with NumLock, cursor keys without.
    {"keypad 1 with numlock", SDLK_KP_1, KMOD_NUM, {}},
    {"keypad point with numlock", SDLK_KP_PERIOD, KMOD_NUM, {}},
    {"keypad 0", SDLK_KP_0, KMOD_NONE, {keys::insert}},
    {"keypad 1", SDLK_KP_1, KMOD_NONE, {keys::end}},
    {"keypad 2", SDLK_KP_2, KMOD_NONE, {keys::down}},
    {"keypad 3", SDLK_KP_3, KMOD_NONE, {keys::pageDown}},
    {"keypad 4", SDLK_KP_4, KMOD_NONE, {keys::left}},
    {"keypad 5", SDLK_KP_5, KMOD_NONE, {}},
    {"keypad 6", SDLK_KP_6, KMOD_NONE, {keys::right}},
    {"keypad 7", SDLK_KP_7, KMOD_NONE, {keys::home}},
    {"keypad 8", SDLK_KP_8, KMOD_NONE, {keys::up}},
    {"keypad 9", SDLK_KP_9, KMOD_NONE, {keys::pageUp}},
    {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, {keys::del}},
    // Characters come as text input, never from the key press.
    {"letter", SDLK_a, KMOD_NONE, {}},
    {"digit", SDLK_1, KMOD_NONE, {}},
    {"space", SDLK_SPACE, KMOD_NONE, {}},
    {"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
};

// Named by the case's name: "keypad_1_with_numlock".
std::string caseName(const char* name) {
    std::string id;
    // GoogleTest accepts only letters, digits and underscores here. The cast matters because
    // isalnum is undefined for a negative char.
    for (const char* c = name; *c != '\0'; ++c) id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return id;
}

INSTANTIATE_TEST_SUITE_P(Window, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return caseName(info.param.name); });

struct TextCase {
    const char* utf8;
    // One entry per character, in order; a character without a code is dropped and those after it
    // still count, so "x€y" gives two keys.
    std::vector<Key> expected;
};

TEST(WindowText, TypedCharactersBecomeCodePage437Keys) {
    const TextCase cases[] = {
        {"a", {"a"}},
        {"J", {"J"}},
        {"7", {"7"}},
        {"é", {"\x82"}},
        {"ë", {"\x89"}},
        {"ß", {"\xE1"}},
        {"½", {"\xAB"}},
        {"ab", {"a", "b"}},          // an input method may send several at once
        {"€", {}},                   // not in the code page
        {"x€y", {"x", "y"}},
        {"", {}},
    };
    for (const TextCase& c : cases) EXPECT_EQ(keysForText(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace mk::window
