/*
 * Checks how key events and typed text from a browser become the keys of a PC keyboard. A single
 * event gives one key, or nothing when the browser should keep it; a text gives a list of keys in
 * which unusable characters are simply missing. Characters arrive as UTF-8 and come out as one
 * code page 437 byte, while named keys map to fixed keys. Both conversions are run over tables of
 * cases.
 */
#include <gtest/gtest.h>

#include "web/key_table.hpp"

namespace mk::web {
namespace {

// `what` names the case in a failure message; an empty `expected` means that the event is not
// taken as a key.
struct Case {
    const char* what;
    BrowserKey event;
    std::optional<Key> expected;
};

// These helpers fill BrowserKey by position: the key, then Shift, Ctrl, Alt and Meta. A change in
// the order of its fields would silently change what the cases test.
BrowserKey plain(std::string_view key) { return {key}; }
BrowserKey shifted(std::string_view key) { return {key, true}; }
BrowserKey withCtrl(std::string_view key) { return {key, false, true}; }
BrowserKey withAlt(std::string_view key) { return {key, false, false, true}; }
// AltGr is represented as Ctrl and Alt held together, so that pair must still type a character
// although either modifier alone blocks the key.
BrowserKey withAltGr(std::string_view key) { return {key, false, true, true}; }
BrowserKey withMeta(std::string_view key) { return {key, false, false, false, true}; }

// Shift does not alter a character, because the event already carries the result, such as "J";
// among the named keys it turns Tab into extended code 15 but leaves the arrow as it is. The
// function keys count up from 59, so F5 is 59 + 4 = 63 and F10 is 68.
TEST(WebKeyTable, KeysOfTheGame) {
    const Case cases[] = {
        {"a letter", plain("a"), Key{"a"}},
        {"a capital", shifted("J"), Key{"J"}},
        {"a digit (also the keypad's with Num Lock)", plain("9"), Key{"9"}},
        {"space", plain(" "), Key{" "}},
        {"slash, the browser's quick find", plain("/"), Key{"/"}},
        {"e acute as in code page 437", plain("é"), Key{"\x82"}},
        {"u diaeresis", plain("ü"), Key{"\x81"}},
        {"AltGr typing a character", withAltGr("@"), Key{"@"}},
        {"AltGr typing e acute", withAltGr("é"), Key{"\x82"}},
        {"Enter (main and keypad)", plain("Enter"), keys::enter},
        {"Escape", plain("Escape"), keys::escape},
        {"Escape, old name", plain("Esc"), keys::escape},
        {"Backspace", plain("Backspace"), keys::backspace},
        {"Tab", plain("Tab"), keys::tab},
        {"Shift+Tab", shifted("Tab"), keys::extended(15)},
        {"up", plain("ArrowUp"), keys::up},
        {"down", plain("ArrowDown"), keys::down},
        {"left", plain("ArrowLeft"), keys::left},
        {"right", plain("ArrowRight"), keys::right},
        {"right, old name", plain("Right"), keys::right},
        {"shifted arrow", shifted("ArrowLeft"), keys::left},
        {"Home", plain("Home"), keys::home},
        {"End", plain("End"), keys::end},
        {"PgUp", plain("PageUp"), keys::pageUp},
        {"PgDn", plain("PageDown"), keys::pageDown},
        {"Insert", plain("Insert"), keys::insert},
        {"Delete", plain("Delete"), keys::del},
        {"Delete, old name", plain("Del"), keys::del},
        {"F1", plain("F1"), keys::extended(59)},
        {"F5", plain("F5"), keys::extended(63)},
        {"F10", plain("F10"), keys::extended(68)},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to a failure, and EXPECT lets the remaining cases run.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pcKeyFor(c.event), c.expected);
    }
}

// A key must be either a known name or exactly one character of code page 437. So "e" followed by
// a combining accent is refused, though it looks like the single character é, which is accepted.
// Ctrl with Alt lets characters through but not named keys such as Delete.
TEST(WebKeyTable, KeysLeftToTheBrowser) {
    const Case cases[] = {
        {"Ctrl+R reloads", withCtrl("r"), std::nullopt},
        {"Ctrl+Tab changes tabs", withCtrl("Tab"), std::nullopt},
        {"Alt+Left goes back", withAlt("ArrowLeft"), std::nullopt},
        {"Alt+F4", withAlt("F4"), std::nullopt},
        {"the system key", withMeta("a"), std::nullopt},
        {"Ctrl+Alt with a named key", withAltGr("Delete"), std::nullopt},
        {"F11, full screen", plain("F11"), std::nullopt},
        {"F12", plain("F12"), std::nullopt},
        {"a modifier alone", plain("Shift"), std::nullopt},
        {"a dead key", plain("Dead"), std::nullopt},
        {"an unidentified key", plain("Unidentified"), std::nullopt},
        {"the keypad's 5 without Num Lock", plain("Clear"), std::nullopt},
        {"a character outside code page 437", plain("€"), std::nullopt},
        {"a letter with a combining accent (two characters)", plain("e\xCC\x81"), std::nullopt},
        {"a broken UTF-8 sequence", plain("\xC3"), std::nullopt},
        {"a control character", plain("\x7F"), std::nullopt},
        {"nothing", plain(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pcKeyFor(c.event), c.expected);
    }
}

// Here an empty `expected` list means that the text types nothing.
struct TextCase {
    const char* what;
    const char* text;
    std::vector<Key> expected;
};

// A character that cannot be typed is skipped without losing its neighbours: "a€b" still gives a
// and b. Tab and carriage return are dropped here, whereas the named events Tab and Enter do give
// keys.
TEST(WebKeyTable, TypedTextAsKeys) {
    const TextCase cases[] = {
        {"a name", "Anna", {"A", "n", "n", "a"}},
        {"e acute as in code page 437", "René", {"R", "e", "n", "\x82"}},
        {"a space", "a b", {"a", " ", "b"}},
        {"characters outside code page 437 type nothing", "a€b", {"a", "b"}},
        {"an emoji types nothing", "x\xF0\x9F\x98\x80", {"x"}},
        {"control characters type nothing", "a\tb\x7F\r", {"a", "b"}},
        {"a broken UTF-8 sequence types nothing", "a\xC3", {"a"}},
        {"nothing", "", {}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keysForTypedText(c.text), c.expected);
    }
}

}  // namespace
}  // namespace mk::web
