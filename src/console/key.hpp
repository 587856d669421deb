// A key as the PC keyboard buffer holds it, from the front end's decoder
// through the type-ahead buffer to the game: none, a character (code page
// 437, 0..255), an extended key's scan code, or a press's pick of a place
// the waiting screen numbers (a board cell), which waits in the buffer as a
// key does. Two bytes, trivially copyable.
//
// The game reads a key as the PC's keyboard call gives it: 0 characters
// (none), 1 (a character), or 2, a 0 and the scan code (an extended key).
// A pick reads as 3, 0, 0 and its place, which no key of the keyboard is.
// `size()` and `operator[]` give that view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace mk {

class Key {
public:
    constexpr Key() = default;  // none
    // A key written as text in a table or a script: "" is none, "a" the
    // character a. Longer text is no key and does not compile.
    consteval Key(const char* text)
        : kind_(text[0] ? kCharacter : kNone), code_(static_cast<std::uint8_t>(text[0])) {
        if (text[0] && text[1]) throw "a key is written as at most one character";
    }
    static constexpr Key character(std::uint8_t code) { return Key(kCharacter, code); }
    static constexpr Key extended(std::uint8_t scan) { return Key(kExtended, scan); }
    static constexpr Key pick(std::uint8_t place) { return Key(kPick, place); }

    constexpr bool empty() const { return kind_ == kNone; }
    constexpr bool none() const { return kind_ == kNone; }
    constexpr bool isCharacter() const { return kind_ == kCharacter; }
    constexpr bool isExtended() const { return kind_ == kExtended; }
    constexpr bool isPick() const { return kind_ == kPick; }
    // The character, the scan code of an extended key, or the place picked.
    constexpr std::uint8_t code() const { return code_; }

    // The keyboard call's view: its length and characters.
    constexpr std::size_t size() const { return kind_; }
    constexpr char operator[](std::size_t i) const {
        return i + 1 == size() ? static_cast<char>(code_) : '\0';
    }

    constexpr bool operator==(const Key&) const = default;
    // The key compared with text as a table writes it ("" or one character),
    // where the text is not a constant (a test's expectation).
    bool operator==(const char* text) const {
        return text[0] == '\0' ? none() : text[1] == '\0' && *this == character(static_cast<std::uint8_t>(text[0]));
    }

private:
    // The kind is the length of the keyboard call's view.
    static constexpr std::uint8_t kNone = 0, kCharacter = 1, kExtended = 2, kPick = 3;
    constexpr Key(std::uint8_t kind, std::uint8_t code) : kind_(kind), code_(code) {}
    std::uint8_t kind_ = kNone;
    std::uint8_t code_ = 0;
};
static_assert(sizeof(Key) == 2 && std::is_trivially_copyable_v<Key>);

// The key readable in a message or a test's failure: "a", "\x89", "ext 72",
// "pick 5", "none".
std::string describe(Key key);
std::ostream& operator<<(std::ostream& out, Key key);

// The keys the game uses.
namespace keys {
inline constexpr Key none{};
inline constexpr Key backspace = Key::character(0x08);
inline constexpr Key tab = Key::character(0x09);
inline constexpr Key enter = Key::character(0x0D);
inline constexpr Key escape = Key::character(0x1B);
constexpr Key extended(std::uint8_t scan) { return Key::extended(scan); }
inline constexpr Key f1 = extended(59);
inline constexpr Key f10 = extended(68);
inline constexpr Key home = extended(71);
inline constexpr Key up = extended(72);
inline constexpr Key pageUp = extended(73);
inline constexpr Key left = extended(75);
inline constexpr Key right = extended(77);
inline constexpr Key end = extended(79);
inline constexpr Key down = extended(80);
inline constexpr Key pageDown = extended(81);
inline constexpr Key insert = extended(82);
inline constexpr Key del = extended(83);
constexpr Key pick(std::uint8_t place) { return Key::pick(place); }
// The place a pick stands for; 0 for every key of the keyboard.
constexpr int pickedPlace(Key key) { return key.isPick() ? key.code() : 0; }
}  // namespace keys

}  // namespace mk
