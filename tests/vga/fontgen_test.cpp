// The glyph table generator run on small made-up fonts: it must refuse a
// font that lacks a code page 437 character or has a non-blank blank.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "console/cp437.hpp"

namespace mk {
namespace {

namespace fs = std::filesystem;

struct FakeFont {
    bool unicodeTable = true;
    std::optional<char32_t> dropped;  // a code point left out of the table
    int dirtyBlank = -1;              // a blank glyph given a visible row
};

// The code page 437 character at glyph position p: the glyphs are shuffled
// so that only the Unicode table can put them in order.
int codeAt(int p) { return (p * 5 + 17) & 0xFF; }

// 256 glyphs, the one for code c drawn with rows of value c and listed
// under c's code point; the glyph for code 0 is listed under U+2008, as in
// the console font, so that code 0 (shown as U+0020) finds the space.
std::vector<unsigned char> makeFont(const FakeFont& fake) {
    std::vector<unsigned char> font = {0x36, 0x04, static_cast<unsigned char>(fake.unicodeTable ? 0x02 : 0x00), 16};
    for (int p = 0; p < 256; ++p) {
        const int c = codeAt(p);
        const bool blank = c == 0x00 || c == 0x20 || c == 0xFF;
        for (int r = 0; r < 16; ++r) font.push_back(blank ? (c == fake.dirtyBlank && r == 3 ? 0x18 : 0) : c);
    }
    if (!fake.unicodeTable) return font;
    auto put16 = [&](unsigned v) {
        font.push_back(static_cast<unsigned char>(v & 0xFF));
        font.push_back(static_cast<unsigned char>(v >> 8));
    };
    for (int p = 0; p < 256; ++p) {
        const int c = codeAt(p);
        const char32_t u = c == 0 ? U'\u2008' : cp437ToUnicode(static_cast<std::uint8_t>(c));
        if (u != fake.dropped) put16(u);
        put16(0xFFFF);
    }
    return font;
}

class FontGenerator : public ::testing::Test {
protected:
    FontGenerator() : dir(fs::temp_directory_path() / ("mk_fontgen_test_" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
    }
    ~FontGenerator() override { fs::remove_all(dir); }

    // Runs the generator; returns its exit status, with its messages and
    // output in `messages` and `table`.
    int run(const FakeFont& fake) {
        const fs::path font = dir / "font.psf.gz";
        const std::vector<unsigned char> bytes = makeFont(fake);
        gzFile f = gzopen(font.c_str(), "wb");
        gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(f);
        const fs::path out = dir / "table.cpp";
        const fs::path log = dir / "log.txt";
        const std::string command =
            std::string(MK_FONTGEN) + " " + font.string() + " " + out.string() + " 2> " + log.string();
        const int status = std::system(command.c_str());
        messages = slurp(log);
        table = fs::exists(out) ? slurp(out) : std::string();
        return status;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    std::string messages;
    std::string table;
};

TEST_F(FontGenerator, TakesEveryGlyphFromItsUnicodeEntry) {
    ASSERT_EQ(run(FakeFont{}), 0) << messages;
    EXPECT_NE(table.find("{{0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, "
                         "0x41, 0x41}},  // 41 U+0041"),
              std::string::npos);
    EXPECT_NE(table.find("{{0x7F, 0x7F"), std::string::npos);
    EXPECT_NE(table.find("{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
                         "0x00, 0x00}},  // 00 U+0020"),
              std::string::npos);
}

TEST_F(FontGenerator, RefusesAFontLackingACharacter) {
    FakeFont fake;
    fake.dropped = U'\u2302';
    EXPECT_NE(run(fake), 0);
    EXPECT_NE(messages.find("7F(U+2302)"), std::string::npos) << messages;
    EXPECT_TRUE(table.empty());
}

TEST_F(FontGenerator, RefusesAFontWithoutUnicodeTable) {
    FakeFont fake;
    fake.unicodeTable = false;
    EXPECT_NE(run(fake), 0);
    EXPECT_NE(messages.find("no Unicode table"), std::string::npos) << messages;
}

TEST_F(FontGenerator, RefusesAVisibleBlank) {
    FakeFont fake;
    fake.dirtyBlank = 0xFF;
    EXPECT_NE(run(fake), 0);
    EXPECT_NE(messages.find("FF is not blank"), std::string::npos) << messages;
}

}  // namespace
}  // namespace mk
