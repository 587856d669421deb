// The keys for the terminal description's key capabilities and for typed
// characters (code points), one at a time.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.hpp"
#include "console/key.hpp"
#include "terminal/key_capabilities.hpp"

namespace mk {
namespace {

Key character(std::uint32_t c) { return decodeCharacter(c); }
Key capability(const char* name) { return keyForCapability(name); }

TEST(KeyCapabilities, DeliversEveryKeyTheProgramUses) {
    struct Case {
        const char* name;
        Key decoded;
        Key expected;
    };
    const Case cases[] = {
        {"Enter (carriage return)", character('\r'), keys::enter},
        {"Enter (line feed)", character('\n'), keys::enter},
        {"Enter (keypad)", capability("kent"), keys::enter},
        {"Escape", character(27), keys::escape},
        {"Backspace (key capability)", capability("kbs"), keys::backspace},
        {"Backspace (DEL)", character(127), keys::backspace},
        {"Backspace (Ctrl+H)", character(8), keys::backspace},
        {"Tab", character('\t'), keys::tab},
        {"Up", capability("kcuu1"), keys::extended(72)},
        {"Down", capability("kcud1"), keys::extended(80)},
        {"Left", capability("kcub1"), keys::extended(75)},
        {"Right", capability("kcuf1"), keys::extended(77)},
        {"Home", capability("khome"), keys::extended(71)},
        {"End", capability("kend"), keys::extended(79)},
        {"PgUp", capability("kpp"), keys::extended(73)},
        {"PgDn", capability("knp"), keys::extended(81)},
        {"Insert", capability("kich1"), keys::extended(82)},
        {"Delete", capability("kdch1"), keys::extended(83)},
        {"keypad Home", capability("ka1"), keys::home},
        {"keypad PgUp", capability("ka3"), keys::pageUp},
        {"keypad End", capability("kc1"), keys::end},
        {"keypad PgDn", capability("kc3"), keys::pageDown},
        {"vt220 Home (find)", capability("kfnd"), keys::home},
        {"vt220 End (select)", capability("kslt"), keys::end},
        {"digit", character('9'), "9"},
        {"letter", character('j'), "j"},
        {"capital", character('N'), "N"},
        {"space", character(' '), " "},
        {"tilde", character('~'), "~"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.decoded, c.expected) << c.name;
}

TEST(KeyCapabilities, FunctionKeysOneToTenAreExtendedKeys) {
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(capability(("kf" + std::to_string(n)).c_str()), keys::extended(58 + n)) << "F" << n;
    EXPECT_EQ(capability("kf1"), keys::f1);
    EXPECT_EQ(capability("kf10"), keys::f10);
    // F11 and F12 have other scan codes on the PC, which the program never
    // asks for.
    EXPECT_EQ(capability("kf11"), keys::none);
    EXPECT_EQ(capability("kf12"), keys::none);
}

TEST(KeyCapabilities, LettersOfCodePage437ArriveAsTheirCode) {
    EXPECT_EQ(character(U'é'), "\x82");
    EXPECT_EQ(character(U'ë'), "\x89");
    EXPECT_EQ(character(U'ï'), "\x8B");
    EXPECT_EQ(character(U'ü'), "\x81");
    EXPECT_EQ(character(U'Ö'), "\x99");
    EXPECT_EQ(character(U'ß'), "\xE1");
    EXPECT_EQ(character(U'£'), "\x9C");
}

TEST(KeyCapabilities, DropsWhatCannotBeRepresented) {
    // Characters outside the code page, and code page 437's pictures of the
    // control codes, which would arrive as control characters.
    for (char32_t c : {U'€', U'ő', U'ł', U'中', U'😀', U'☺', U'♪', U'⌂'})
        EXPECT_EQ(character(c), keys::none) << static_cast<std::uint32_t>(c);
    // Not a character at all: surrogates, beyond Unicode, and NUL.
    for (std::uint32_t c : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu, 0u})
        EXPECT_EQ(character(c), keys::none) << c;
    // Key capabilities the program has no use for (a resize and a mouse
    // report are no capabilities at all).
    for (const char* name : {"kcbt", "kb2", "kf0", "kf13", "kLFT", "kmous", "kf63", "kf100", "", "kcuu",
                             "kcuu11", "KCUU1", "cup", "smkx"})
        EXPECT_EQ(capability(name), keys::none) << name;
}

TEST(KeyCapabilities, ADroppedReadLeavesLaterKeysIntact) {
    // Decoding has no memory: whatever came before, the same read gives the
    // same key.
    for (int before = 0; before < 5; ++before) {
        switch (before) {
        case 0: character(0xD800); break;
        case 1: capability("kmous"); break;
        case 2: character(27); break;
        case 3: character(0xC3); break;
        default: capability("kf63"); break;
        }
        EXPECT_EQ(character('1'), "1");
        EXPECT_EQ(capability("kcuu1"), keys::up);
        EXPECT_EQ(character(U'é'), "\x82");
    }
}

}  // namespace
}  // namespace mk
