#include "web/key_table.hpp"

#include <array>
#include <string>

#include "console/cp437.hpp"

namespace mk::web {
namespace {

struct Named {
    std::string_view name;
    Key key;
};

// KeyboardEvent.key names, with the older spellings some browsers still
// send ("Esc", "Del", "Up", ...). The keypad sends the same names as the
// editing keys when Num Lock is off, and "Enter" for its Enter key.
const std::array<Named, 30>& namedKeys() {
    static const std::array<Named, 30> table = {{
        {"ArrowUp", keys::up},       {"Up", keys::up},
        {"ArrowDown", keys::down},   {"Down", keys::down},
        {"ArrowLeft", keys::left},   {"Left", keys::left},
        {"ArrowRight", keys::right}, {"Right", keys::right},
        {"Home", keys::home},        {"End", keys::end},
        {"PageUp", keys::pageUp},    {"PageDown", keys::pageDown},
        {"Insert", keys::insert},    {"Delete", keys::del},
        {"Del", keys::del},          {"Escape", keys::escape},
        {"Esc", keys::escape},       {"Enter", keys::enter},
        {"Backspace", keys::backspace},
        {"Tab", keys::tab},
        // F1..F10: scan codes 59..68.
        {"F1", keys::f1},            {"F2", keys::extended(60)},
        {"F3", keys::extended(61)},  {"F4", keys::extended(62)},
        {"F5", keys::extended(63)},  {"F6", keys::extended(64)},
        {"F7", keys::extended(65)},  {"F8", keys::extended(66)},
        {"F9", keys::extended(67)},  {"F10", keys::f10},
    }};
    return table;
}

// Whether `text` is one UTF-8 character (a lead byte and its
// continuations), as the `key` of a key that types.
bool oneCharacter(std::string_view text) {
    int leads = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++leads;
    return leads == 1;
}

}  // namespace

std::optional<Key> pcKeyFor(const BrowserKey& event) {
    // Ctrl, Alt and the system key belong to the browser and the desktop;
    // Ctrl and Alt together are AltGr on many layouts, which types
    // characters.
    const bool altGr = event.ctrl && event.alt;
    if (event.meta || (!altGr && (event.ctrl || event.alt))) return std::nullopt;

    if (oneCharacter(event.key)) {
        // Characters outside code page 437 type nothing, as on the PC.
        const std::string code = utf8ToCp437(event.key);
        const auto c = code.size() == 1 ? static_cast<unsigned char>(code[0]) : 0;
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        return Key::character(static_cast<char>(c));
    }
    if (altGr) return std::nullopt;
    if (event.key == "Tab" && event.shift) return keys::extended(15);
    for (const Named& named : namedKeys())
        if (named.name == event.key) return named.key;
    return std::nullopt;
}

std::vector<Key> keysForTypedText(std::string_view utf8) {
    std::vector<Key> out;
    for (const char c : utf8ToCp437(utf8)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        out.push_back(Key::character(c));
    }
    return out;
}

}  // namespace mk::web
