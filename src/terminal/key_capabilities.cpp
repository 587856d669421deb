#include "terminal/key_capabilities.hpp"

#include "console/cp437.hpp"

namespace mk {

Key keyForCapability(std::string_view capability) {
    struct Listed {
        std::string_view capability;
        Key key;
    };
    static constexpr Listed table[] = {
        {"kcuu1", keys::up},     {"kcud1", keys::down},   {"kcub1", keys::left},
        {"kcuf1", keys::right},
        // Home and End: the cursor block's own keys, the keypad's corners,
        // and the "find" and "select" keys that vt220-style keyboards send
        // in their place.
        {"khome", keys::home},   {"ka1", keys::home},     {"kfnd", keys::home},
        {"kend", keys::end},     {"kc1", keys::end},      {"kslt", keys::end},
        {"kpp", keys::pageUp},   {"ka3", keys::pageUp},   {"knp", keys::pageDown},
        {"kc3", keys::pageDown}, {"kich1", keys::insert}, {"kdch1", keys::del},
        {"kbs", keys::backspace}, {"kent", keys::enter},
        {"kf1", Key::extended(59)}, {"kf2", Key::extended(60)}, {"kf3", Key::extended(61)},
        {"kf4", Key::extended(62)}, {"kf5", Key::extended(63)}, {"kf6", Key::extended(64)},
        {"kf7", Key::extended(65)}, {"kf8", Key::extended(66)}, {"kf9", Key::extended(67)},
        {"kf10", Key::extended(68)},
    };
    for (const Listed& l : table)
        if (l.capability == capability) return l.key;
    return keys::none;
}

Key decodeCharacter(char32_t ch) {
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
    if (ch < 0x7F) return Key::character(static_cast<std::uint8_t>(ch));
    // Letters typed beyond ASCII arrive as their code page 437 character when
    // it has one. Code page 437's pictures for the control codes (☺, ♪, ⌂)
    // would reach the program as control characters, so they are dropped.
    if (auto code = unicodeToCp437(ch); code && *code >= 0x80) return Key::character(*code);
    return keys::none;
}

}  // namespace mk
