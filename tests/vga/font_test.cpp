#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vga/font.hpp"

namespace mk::vga {
namespace {

struct GlyphCase {
    std::uint8_t code;
    Glyph rows;
};

class KnownGlyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(KnownGlyph, HasTheVgaShape) {
    EXPECT_EQ(glyph(GetParam().code), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Font, KnownGlyph,
    ::testing::Values(
        GlyphCase{'A', {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
        // ☺, the picture of control code 1
        GlyphCase{0x01, {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00}},
        // ░ ▒ ▓: the three shade patterns
        GlyphCase{0xB0, {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}},
        GlyphCase{0xB1, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
        GlyphCase{0xB2, {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}},
        // ─ on scan line 7, █ everywhere, ▄ the lower half
        GlyphCase{0xC4, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        GlyphCase{0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        GlyphCase{0xDC, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // the blanks
        GlyphCase{0x00, {}}, GlyphCase{0x20, {}}, GlyphCase{0xFF, {}}),
    // Named by the character's code: "code_B0".
    [](const ::testing::TestParamInfo<GlyphCase>& info) {
        static const char digits[] = "0123456789ABCDEF";
        return std::string("code_") + digits[info.param.code >> 4] + digits[info.param.code & 0xF];
    });

// A character mapped to the wrong code point would either fall on a blank
// glyph or share one with another character.
TEST(Font, EveryCharacterButTheBlanksHasAGlyphOfItsOwn) {
    std::set<Glyph> seen;
    for (int code = 0; code < 256; ++code) {
        if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
        const Glyph& g = glyph(static_cast<std::uint8_t>(code));
        EXPECT_NE(g, Glyph{}) << "code " << code << " is blank";
        EXPECT_TRUE(seen.insert(g).second) << "code " << code << " shares its glyph";
    }
}

}  // namespace
}  // namespace mk::vga
