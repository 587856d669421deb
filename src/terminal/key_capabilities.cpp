#include "terminal/key_capabilities.hpp"

#include "console/cp437.hpp"

namespace mk {

PcKey keyForCapability(std::string_view capability) {
    struct Listed {
        std::string_view capability;
        PcKey key;
    };
    static constexpr Listed table[] = {
        {"kcuu1", pc_keys::up},     {"kcud1", pc_keys::down},   {"kcub1", pc_keys::left},
        {"kcuf1", pc_keys::right},
        // Home and End: the cursor block's own keys, the keypad's corners,
        // and the "find" and "select" keys that vt220-style keyboards send
        // in their place.
        {"khome", pc_keys::home},   {"ka1", pc_keys::home},     {"kfnd", pc_keys::home},
        {"kend", pc_keys::end},     {"kc1", pc_keys::end},      {"kslt", pc_keys::end},
        {"kpp", pc_keys::pageUp},   {"ka3", pc_keys::pageUp},   {"knp", pc_keys::pageDown},
        {"kc3", pc_keys::pageDown}, {"kich1", pc_keys::insert}, {"kdch1", pc_keys::del},
        {"kbs", pc_keys::backspace}, {"kent", pc_keys::enter},
        {"kf1", PcKey::extended(59)}, {"kf2", PcKey::extended(60)}, {"kf3", PcKey::extended(61)},
        {"kf4", PcKey::extended(62)}, {"kf5", PcKey::extended(63)}, {"kf6", PcKey::extended(64)},
        {"kf7", PcKey::extended(65)}, {"kf8", PcKey::extended(66)}, {"kf9", PcKey::extended(67)},
        {"kf10", PcKey::extended(68)},
    };
    for (const Listed& l : table)
        if (l.capability == capability) return l.key;
    return pc_keys::none;
}

PcKey decodeCharacter(char32_t ch) {
    switch (ch) {
    case 0: return pc_keys::none;  // Ctrl+Space: no character on the PC either
    case '\r':
    case '\n': return pc_keys::enter;
    case 0x08:
    case 0x7F: return pc_keys::backspace;
    default: break;
    }
    // Other control characters (Tab, Escape, Ctrl+letters) are the same
    // bytes on the PC keyboard.
    if (ch < 0x7F) return PcKey::character(static_cast<std::uint8_t>(ch));
    // Letters typed beyond ASCII arrive as their code page 437 character when
    // it has one. Code page 437's pictures for the control codes (☺, ♪, ⌂)
    // would reach the program as control characters, so they are dropped.
    if (auto code = unicodeToCp437(ch); code && *code >= 0x80) return PcKey::character(*code);
    return pc_keys::none;
}

}  // namespace mk
