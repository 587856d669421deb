// The terminal's screen updates without a terminal: which cells go out, what
// the output sends for them, the size notice, and the PC clock the pauses
// count on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/pc_clock.hpp"
#include "terminal/cell_look.hpp"
#include "terminal/cursor_address.hpp"
#include "terminal/screen_plan.hpp"
#include "terminal/screen_renderer.hpp"
#include "terminal/terminal_output.hpp"
#include "terminal/terminfo.hpp"

namespace mk {
namespace {

using std::chrono::nanoseconds;

// ------------------------------------------------------------ the PC clock

TEST(PcClock, TicksBeginWhereTheyAreRead) {
    EXPECT_EQ(ticksAt(nanoseconds(0)), 0);
    EXPECT_EQ(ticksAt(std::chrono::seconds(1)), 18);
    EXPECT_EQ(ticksAt(std::chrono::hours(1)), 65543);  // 3600 x 18.2065
    for (long tick : {1L, 2L, 18L, 19L, 1000L, 65536L, 1'000'000'000L}) {
        const nanoseconds start = startOfTick(tick);
        EXPECT_EQ(ticksAt(start), tick) << tick;
        EXPECT_EQ(ticksAt(start - nanoseconds(1)), tick - 1) << tick;
    }
    // 65536 ticks take 65536 / 1193182 x 65536 seconds.
    EXPECT_NEAR(startOfTick(65536).count() / 1e9, 65536.0 * 65536 / 1193182, 1e-9);
}

TEST(PcClock, AgreesWithExactArithmeticOverCenturies) {
    // The clock's 64-bit sums against the plain formula in 128 bits.
    auto ticks = [](long long ns) {
        return static_cast<long>(static_cast<__int128>(ns) * 1193182 / 65536'000'000'000LL);
    };
    auto start = [](long tick) {
        return static_cast<long long>((static_cast<__int128>(tick) * 65536'000'000'000LL + 1193181) / 1193182);
    };
    const long long year = 365LL * 24 * 3600 * 1'000'000'000LL;
    std::vector<long long> times = {1, 999'999'999, 1'000'000'000, 54'925'439, 54'925'440,
                                    3'600'000'000'000LL, year, 100 * year, 290 * year};
    for (long long t = 7; t < 90 * year; t = t * 3 + 12345) times.push_back(t);
    for (long long t : times) {
        EXPECT_EQ(ticksAt(nanoseconds(t)), ticks(t)) << t;
        EXPECT_EQ(ticksAt(nanoseconds(t - 1)), ticks(t - 1)) << t;
    }
    std::vector<long> tickList = {1, 596590, 596591, 596592, 1193182, 65536, 18, 19};
    for (long k = 3; k < 160'000'000'000L; k = k * 5 + 7) tickList.push_back(k);
    for (long k : tickList) EXPECT_EQ(startOfTick(k).count(), start(k)) << k;
}

// --------------------------------------------------------- the update plan

DisplayMemory blankScreen(std::uint8_t attr = 0x07) {
    DisplayMemory m;
    m.fill(Cell{' ', attr});
    return m;
}

void put(DisplayMemory& m, int width, int row, int column, const std::string& text,
         std::uint8_t attr) {
    for (std::size_t k = 0; k < text.size(); ++k)
        m[(row - 1) * width + column - 1 + static_cast<int>(k)] =
            Cell{static_cast<std::uint8_t>(text[k]), attr};
}

ShownScreen shownAs(const DisplayMemory& m, int width, bool blinkOn = true) {
    return ShownScreen{m, width, blinkOn};
}

TEST(ScreenPlan, OnlyWhatChangedGoesOut) {
    DisplayMemory m = blankScreen();
    put(m, 80, 5, 10, "Hallo", 0x1F);
    const ShownScreen shown = shownAs(m, 80);
    EXPECT_TRUE(planScreenUpdate(m, 80, ColourDepth::full, true, shown).empty());

    DisplayMemory next = m;
    put(next, 80, 5, 11, "e", 0x1F);
    put(next, 80, 25, 80, "x", 0x07);
    const auto draws = planScreenUpdate(next, 80, ColourDepth::full, true, shown);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].row, 4);
    EXPECT_EQ(draws[0].column, 10);
    EXPECT_EQ(draws[0].look.glyphs[0], U'e');
    EXPECT_EQ(draws[1].row, 24);
    EXPECT_EQ(draws[1].column, 79);
}

TEST(ScreenPlan, EverythingWhenNothingIsKnownOrTheWidthChanged) {
    const DisplayMemory m = blankScreen();
    EXPECT_EQ(planScreenUpdate(m, 80, ColourDepth::full, true, ShownScreen{}).size(), 2000u);
    const auto forty = planScreenUpdate(m, 40, ColourDepth::full, true, shownAs(m, 80));
    ASSERT_EQ(forty.size(), 1000u);
    // Each of the 40 cells covers two terminal columns.
    EXPECT_EQ(forty[39].column, 78);
    EXPECT_EQ(forty[39].look.width, 2);
}

TEST(ScreenPlan, APhaseChangeRedrawsTheBlinkingCellsOnly) {
    DisplayMemory m = blankScreen();
    put(m, 80, 25, 12, "Druk", 0x8F);
    put(m, 80, 1, 1, "Vast", 0x0F);
    const auto draws = planScreenUpdate(m, 80, ColourDepth::full, false, shownAs(m, 80, true));
    ASSERT_EQ(draws.size(), 4u);
    for (const CellDraw& d : draws) {
        EXPECT_EQ(d.row, 24);
        // The hidden phase: the same character in the background colour.
        EXPECT_NE(d.look.glyphs[0], U' ');
        EXPECT_EQ(d.look.foreground, d.look.background);
    }
    EXPECT_NE(blinkingStretches(m, 80), 0u);
    EXPECT_EQ(blinkingStretches(blankScreen(), 80), 0u);
}

// Only the stretches asked for are compared: a change elsewhere waits until
// its stretch is asked for. Blinking stretches count visible cells only.
TEST(ScreenPlan, OnlyTheStretchesAskedForAreCompared) {
    DisplayMemory m = blankScreen();
    const ShownScreen shown = shownAs(m, 80);
    put(m, 80, 1, 5, "a", 0x07);   // stretch 0
    put(m, 80, 6, 80, "b", 0x07);  // stretch 5
    std::vector<CellDraw> draws;
    planScreenUpdate(m, 80, ColourDepth::full, true, shown, 1u << 5, draws);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].row, 5);
    EXPECT_EQ(draws[0].column, 79);
    planScreenUpdate(m, 80, ColourDepth::full, true, shown, (1u << 0) | (1u << 5), draws);
    EXPECT_EQ(draws.size(), 2u);
    // Unknown width: every cell, whatever was asked.
    planScreenUpdate(m, 80, ColourDepth::full, true, ShownScreen{}, 0, draws);
    EXPECT_EQ(draws.size(), 2000u);

    DisplayMemory forty = blankScreen();
    put(forty, 40, 2, 1, "B", 0x8F);    // cell 40: stretch 0
    put(forty, 40, 25, 40, "C", 0x8F);  // cell 999: stretch 12
    forty[1500] = Cell{'D', 0x8F};      // not shown at 40 columns
    EXPECT_EQ(blinkingStretches(forty, 40), (1u << 0) | (1u << 12));
    EXPECT_EQ(blinkingStretches(forty, 40, 1u << 12), 1u << 12);
    EXPECT_EQ(blinkingStretches(forty, 80), (1u << 0) | (1u << 12) | (1u << 18));
}

// What the output sends for one row of cells, as the renderer draws it, on
// the xterm-256color description.
std::string sentFor(const std::vector<CellLook>& looks, ColourDepth depth) {
    EXPECT_TRUE(terminfo::load("xterm-256color", -1)) << "terminfo lacks xterm-256color";
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    TerminalOutput out(pipe[1], TerminalCapabilities::fromTerminfo(), depth);
    out.moveTo(0, 0);
    for (const CellLook& look : looks) {
        out.setLook(look);
        out.put(look.glyphs[0]);
    }
    EXPECT_TRUE(out.flush());
    ::close(pipe[1]);
    std::string sent;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) sent.append(buffer, n);
    ::close(pipe[0]);
    terminfo::unload();
    return sent;
}

std::vector<CellLook> looksOf(const std::string& text, const std::vector<std::uint8_t>& attrs,
                              ColourDepth depth) {
    std::vector<CellLook> looks;
    for (std::size_t k = 0; k < text.size(); ++k)
        looks.push_back(lookOfCell({static_cast<std::uint8_t>(text[k]), attrs[k]}, depth, false, true));
    return looks;
}

// A blank shows only its background: between words it keeps the words'
// foreground, so the terminal gets no colour change for it; a blank on
// another background does need one.
TEST(TerminalOutput, AGapBetweenWordsNeedsNoColourChange) {
    for (ColourDepth depth : {ColourDepth::full, ColourDepth::sixteen, ColourDepth::eight}) {
        SCOPED_TRACE(static_cast<int>(depth));
        // "Uw zet": white on red, a blank whose own colours are grey on red.
        const std::string sent =
            sentFor(looksOf("Uw zet", {0x4F, 0x4F, 0x47, 0x4F, 0x4F, 0x4F}, depth), depth);
        EXPECT_NE(sent.find("Uw zet"), std::string::npos) << sent;
        // The same blank on a blue background changes the colours twice.
        const std::string other =
            sentFor(looksOf("Uw zet", {0x4F, 0x4F, 0x17, 0x4F, 0x4F, 0x4F}, depth), depth);
        EXPECT_EQ(other.find("Uw zet"), std::string::npos) << other;
    }
}

// On a monochrome display a reverse blank keeps its own brightness: bold
// with reverse brightens the background on some terminals.
TEST(TerminalOutput, AMonochromeReverseBlankDropsTheBoldOfTheTextBeforeIt) {
    const std::string sent = sentFor(
        looksOf("A B", {0x7F, 0x70, 0x7F}, ColourDepth::monochrome), ColourDepth::monochrome);
    EXPECT_EQ(sent.find("A B"), std::string::npos) << sent;
    // Not reversed, the blank may stay bold.
    const std::string plain = sentFor(
        looksOf("A B", {0x0F, 0x07, 0x0F}, ColourDepth::monochrome), ColourDepth::monochrome);
    EXPECT_NE(plain.find("A B"), std::string::npos) << plain;
}

// A monochrome blink's hidden phase is the character concealed (invis); the
// character after it is seen again, which only sgr0 can do.
TEST(TerminalOutput, AConcealedCharacterIsSentInvisibleAndTheNextOneSeen) {
    CellLook hidden = lookOfCell({'X', 0x8F}, ColourDepth::monochrome, false, false);
    ASSERT_TRUE(hidden.concealed);
    const CellLook seen = lookOfCell({'Y', 0x0F}, ColourDepth::monochrome, false, true);
    const std::string sent = sentFor({hidden, seen}, ColourDepth::monochrome);
    const std::size_t x = sent.find('X'), y = sent.find('Y');
    ASSERT_NE(x, std::string::npos) << sent;
    ASSERT_NE(y, std::string::npos) << sent;
    EXPECT_NE(sent.rfind("\x1b[8m", x), std::string::npos) << sent;
    const std::string between = sent.substr(x + 1, y - x - 1);
    EXPECT_NE(between.find("\x1b[m"), std::string::npos) << between;  // sgr0 before Y
}

// ------------------------------------------------- the cursor's template

TEST(CursorTemplate, CupStringsOfTheTwoNumbersFormGiveTheirMovements) {
    struct Case {
        const char* terminals;
        std::string cup;
        bool columnFirst;
        int offset;
        std::string atRow4Column11;  // row 4, column 11, from 0
    };
    const Case cases[] = {
        {"xterm, linux, tmux, screen, vt220", "\x1b[%i%p1%d;%p2%dH", false, 1, "\x1b[5;12H"},
        {"vt100 (padding left out)", "\x1b[%i%p1%d;%p2%dH$<5>", false, 1, "\x1b[5;12H"},
        {"padding inside", "\x1b[%i%p1%d;$<2*/>%p2%dH", false, 1, "\x1b[5;12H"},
        {"hp: the column first, from 0", "\x1b&a%p2%dc%p1%dY", true, 0, "\x1b&a11c4Y"},
        {"a literal percent sign", "%%%p1%d,%p2%d%%", false, 0, "%4,11%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminals);
        const std::optional<CursorTemplate> t = compileCursorTemplate(c.cup);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->columnFirst, c.columnFirst);
        EXPECT_EQ(t->offset, c.offset);
        std::string out = "before";
        t->append(out, 4, 11);
        EXPECT_EQ(out, "before" + c.atRow4Column11);
    }
}

TEST(CursorTemplate, OtherFormsHaveNone) {
    const char* const forms[] = {
        "\x1b=%p1%' '%+%c%p2%' '%+%c",      // adm3a: characters made with %c
        "\x1b=%p1%{32}%+%c%p2%{32}%+%c",    // the same with a constant
        "\x1b[%i%p1%d;%p1%dH",              // one number twice
        "\x1b[%i%p1%dH",                    // one number only
        "\x1b[%p1%02d;%p2%02dH",            // zero-padded
        "\x1b[%?%p1%{8}%<%t%p1%d%e%p2%d%;H", // a condition
        "\x1b[%p1%d;%p2%d;%p1%dH",          // three numbers
        "\x1b[%p1%d;%i%p2%dH",              // %i after a number
        "\x1b[%p1%d;%p2%dH$<5",             // padding never closed
        "",
    };
    for (const char* form : forms) EXPECT_FALSE(compileCursorTemplate(form)) << form;
}

// On the real descriptions: the movements are terminfo's own, whether from
// the template or, where there is none, from terminfo once per position.
TEST(TerminalOutput, CursorMovementsAreTheDescriptionsOwn) {
    for (const char* type : {"xterm-256color", "linux", "vt100", "tmux-256color", "adm3a"}) {
        SCOPED_TRACE(type);
        if (!terminfo::load(type, -1)) continue;
        const TerminalCapabilities caps = TerminalCapabilities::fromTerminfo();
        EXPECT_EQ(caps.cursorTemplate.has_value(), std::string(type) != "adm3a");
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        TerminalOutput out(pipe[1], caps, ColourDepth::monochrome);
        std::string expected;
        for (auto [row, column] : {std::pair{0, 0}, {24, 79}, {3, 40}, {0, 0}, {17, 2}, {24, 79}}) {
            out.moveTo(row, column);
            out.put(U'x');
            expected += terminfo::with("cup", row, column) + "x";
        }
        EXPECT_TRUE(out.flush());
        ::close(pipe[1]);
        char buffer[4096];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        ::close(pipe[0]);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), expected);
        terminfo::unload();
    }
}

// setaf and setab are formatted once, when first used, and kept for the
// first colours asked for: the same bytes as terminfo gives for every
// colour, kept or not, also when asked again.
TEST(TerminalOutput, ColourTablesHoldTerminfosOwnSequences) {
    for (const char* type : {"xterm-256color", "xterm", "linux"}) {
        SCOPED_TRACE(type);
        if (!terminfo::load(type, -1)) continue;
        const TerminalCapabilities caps = TerminalCapabilities::fromTerminfo();
        ASSERT_EQ(caps.foregrounds.count, 0u);
        const int colours = std::min(caps.colours, 256);
        for (int pass = 0; pass < 2; ++pass)
            for (int colour = 0; colour < colours; ++colour) {
                EXPECT_EQ(caps.colourSequence(true, colour), terminfo::with("setaf", colour)) << colour;
                EXPECT_EQ(caps.colourSequence(false, colour), terminfo::with("setab", colour)) << colour;
            }
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(colours), TerminalCapabilities::kKeptColours);
        ASSERT_EQ(caps.foregrounds.count, kept);
        ASSERT_EQ(caps.backgrounds.count, kept);
        for (std::size_t i = 0; i < kept; ++i) {
            EXPECT_EQ(caps.foregrounds.entries[i].colour, static_cast<int>(i));
            EXPECT_EQ(caps.foregrounds.entries[i].sequence, terminfo::with("setaf", static_cast<int>(i))) << i;
        }
        // Outside the terminal's colours nothing is kept.
        EXPECT_EQ(caps.colourSequence(true, colours + 1), terminfo::with("setaf", colours + 1));
        EXPECT_EQ(caps.foregrounds.count, kept);
        terminfo::unload();
    }
}

// ----------------------------------------------- eight colours, bold shades

TEST(CellLookEightColours, ShadesAndLinesStayPlainLettersBold) {
    // Bright white: bold for the letter, plain for the shade and the line.
    EXPECT_TRUE(lookOfCell({'A', 0x1F}, ColourDepth::eight, false, true).bold);
    for (std::uint8_t code : {0xB0, 0xB1, 0xB2, 0xBA, 0xC4, 0xDB}) {
        const CellLook look = lookOfCell({code, 0x1F}, ColourDepth::eight, false, true);
        EXPECT_FALSE(look.bold) << int(code);
        EXPECT_EQ(look.foreground, 7) << int(code);
    }
    // Dark grey on black would vanish without bold: it keeps it.
    EXPECT_TRUE(lookOfCell({0xB0, 0x08}, ColourDepth::eight, false, true).bold);
    // More colours than eight: nothing changes.
    EXPECT_FALSE(lookOfCell({0xB0, 0x1F}, ColourDepth::sixteen, false, true).bold);
}

// ------------------------------------------------------------ size notice

TEST(SizeNotice, WrapsToTheWidthAndKeepsTheRequestWhole) {
    struct Case {
        int columns, rows;
        bool withReason;
    };
    for (Case c : {Case{79, 25, true}, Case{30, 10, true}, Case{20, 5, false}, Case{12, 8, false}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const auto lines = sizeNoticeLines(c.columns, c.rows);
        ASSERT_LE(static_cast<int>(lines.size()), c.rows);
        std::string joined;
        for (const std::string& l : lines) {
            EXPECT_LE(static_cast<int>(l.size()), c.columns) << l;
            joined += (joined.empty() ? "" : " ") + l;
        }
        const std::string request = "Vergroot het venster tot minstens 80 x 25 tekens; nu is het " +
                                    std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                                    ".";
        EXPECT_NE(joined.find(request), std::string::npos) << joined;
        EXPECT_EQ(joined.find("Het venster is te klein") != std::string::npos, c.withReason);
    }
    // Too small even for the request: as much of it as fits.
    EXPECT_EQ(sizeNoticeLines(10, 2).size(), 2u);
}

}  // namespace
}  // namespace mk
