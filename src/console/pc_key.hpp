// A key as the PC keyboard buffer holds it: a character (code page 437,
// 0..255), an extended key's scan code, or none; or a press's pick of a
// place the waiting screen numbers (a board cell), which waits in the buffer
// as a key does. Two bytes, trivially copyable; the front ends' decoders and
// the type-ahead buffer work with it, and it becomes the console's `Key`
// string only where the game reads it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "console/console.hpp"

namespace mk {

class PcKey {
public:
    constexpr PcKey() = default;  // none
    static constexpr PcKey character(std::uint8_t code) { return PcKey(kCharacter, code); }
    static constexpr PcKey extended(std::uint8_t scan) { return PcKey(kExtended, scan); }
    static constexpr PcKey pick(std::uint8_t place) { return PcKey(kPick, place); }
    // The key a `Key` string stands for: "" none, one character, "\0" and a
    // scan code, or a pick (`keys::pick`); any other string is none.
    static PcKey fromKey(const Key& key) {
        if (key.size() == 1) return character(static_cast<std::uint8_t>(key[0]));
        if (key.size() == 2 && key[0] == '\0') return extended(static_cast<std::uint8_t>(key[1]));
        if (const int place = keys::pickedPlace(key); place != 0)
            return pick(static_cast<std::uint8_t>(place));
        return {};
    }

    constexpr bool none() const { return kind_ == kNone; }
    constexpr bool isExtended() const { return kind_ == kExtended; }
    constexpr bool isPick() const { return kind_ == kPick; }
    // The character, the scan code of an extended key, or the place picked.
    constexpr std::uint8_t code() const { return code_; }
    Key toKey() const {
        if (kind_ == kCharacter) return Key(1, static_cast<char>(code_));
        if (kind_ == kExtended) return Key{'\0', static_cast<char>(code_)};
        if (kind_ == kPick) return keys::pick(code_);
        return {};
    }
    constexpr bool operator==(const PcKey&) const = default;

private:
    static constexpr std::uint8_t kNone = 0, kCharacter = 1, kExtended = 2, kPick = 3;
    constexpr PcKey(std::uint8_t kind, std::uint8_t code) : kind_(kind), code_(code) {}
    std::uint8_t kind_ = kNone;
    std::uint8_t code_ = 0;
};
static_assert(sizeof(PcKey) == 2 && std::is_trivially_copyable_v<PcKey>);

// The PC keys the game uses, as in `keys`.
namespace pc_keys {
inline constexpr PcKey none{};
inline constexpr PcKey backspace = PcKey::character(0x08);
inline constexpr PcKey tab = PcKey::character(0x09);
inline constexpr PcKey enter = PcKey::character(0x0D);
inline constexpr PcKey escape = PcKey::character(0x1B);
inline constexpr PcKey f1 = PcKey::extended(59);
inline constexpr PcKey f10 = PcKey::extended(68);
inline constexpr PcKey home = PcKey::extended(71);
inline constexpr PcKey up = PcKey::extended(72);
inline constexpr PcKey pageUp = PcKey::extended(73);
inline constexpr PcKey left = PcKey::extended(75);
inline constexpr PcKey right = PcKey::extended(77);
inline constexpr PcKey end = PcKey::extended(79);
inline constexpr PcKey down = PcKey::extended(80);
inline constexpr PcKey pageDown = PcKey::extended(81);
inline constexpr PcKey insert = PcKey::extended(82);
inline constexpr PcKey del = PcKey::extended(83);
}  // namespace pc_keys

}  // namespace mk
