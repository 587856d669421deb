// The full screen's blink without new text for a screen reader, and where
// the hidden cursor rests.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "terminal/quiet_blink.hpp"
#include "terminal/screen_plan.hpp"

namespace mk {
namespace {

constexpr int kWidth = 80;

// Plans an update from `shown` to `memory` as the renderer does, lets the
// blink keep its characters, and takes the update as shown.
struct Screen {
    DisplayMemory memory{};
    ShownScreen shown;
    QuietBlink quiet;
    ColourDepth depth = ColourDepth::full;
    bool canConceal = true;
    unsigned generation = 1;
    bool waits = false;  // the declaration has zones

    std::vector<CellDraw> update() {
        std::vector<CellDraw> draws = planScreenUpdate(memory, kWidth, depth, true, shown);
        quiet.adjust(draws, memory, kWidth, depth, shown, generation, canConceal, waits);
        shown.cells = memory;
        shown.width = kWidth;
        return draws;
    }
    void put(int cell, char ch) { memory[static_cast<std::size_t>(cell)] = Cell{static_cast<std::uint8_t>(ch), 0x47}; }
};

// The draw of `cell` in `draws`, if any.
std::optional<CellDraw> drawOf(const std::vector<CellDraw>& draws, int cell) {
    for (const CellDraw& d : draws)
        if (d.row * kWidth + d.column == cell) return d;
    return std::nullopt;
}

bool hiddenGlyph(const std::optional<CellDraw>& d, char32_t glyph) {
    return d && d->look.glyphs[0] == glyph && d->look.foreground == d->look.background;
}
bool blank(const std::optional<CellDraw>& d) { return d && d->look.glyphs[0] == U' '; }

TEST(QuietBlink, ACharacterBlankedAndWrittenAgainKeepsItsPlaceHidden) {
    Screen s;
    const int cell = 6 * kWidth + 10;
    s.update();  // afresh
    s.put(cell, 'X');
    EXPECT_TRUE(drawOf(s.update(), cell));
    // The first blank is a blank: nothing says yet that the cell blinks.
    s.put(cell, ' ');
    EXPECT_TRUE(blank(drawOf(s.update(), cell)));
    s.put(cell, 'X');
    s.update();
    // Seen to blink: from now on its blank phase is the same character,
    // unseen, and showing it again changes only colours.
    for (int cycle = 0; cycle < 3; ++cycle) {
        s.put(cell, ' ');
        EXPECT_TRUE(hiddenGlyph(drawOf(s.update(), cell), U'X')) << cycle;
        s.put(cell, 'X');
        const std::optional<CellDraw> shown = drawOf(s.update(), cell);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->look.glyphs[0], U'X');
        EXPECT_NE(shown->look.foreground, shown->look.background);
    }
    // A new declaration (the frame moved, the move made): what is hidden
    // goes as the blank it stands for, without the cell having changed.
    s.put(cell, ' ');
    s.update();
    s.generation = 2;
    EXPECT_TRUE(blank(drawOf(s.update(), cell)));
    EXPECT_TRUE(s.update().empty());  // and nothing more
}

TEST(QuietBlink, AnEditUnderEachNewDeclarationIsNeverHidden) {
    // The name field: every key brings a new declaration, so a letter
    // typed, rubbed out and typed again does not count as a blink.
    Screen s;
    const int cell = 11 * kWidth + 40;
    s.update();
    for (int round = 0; round < 3; ++round) {
        s.put(cell, 'A');
        ++s.generation;
        s.update();
        s.put(cell, ' ');
        ++s.generation;
        EXPECT_TRUE(blank(drawOf(s.update(), cell))) << round;
    }
}

TEST(QuietBlink, WhatAWaitingScreenDrewAndBlanksIsABlinkAtOnce) {
    // The board: the frame drawn after the arrow's new declaration, and
    // blanked under it, is hidden from its first blink.
    Screen s;
    s.waits = true;
    const int cell = 6 * kWidth + 22;
    s.update();
    s.generation = 2;
    s.put(cell, '=');
    s.update();
    s.put(cell, ' ');
    EXPECT_TRUE(hiddenGlyph(drawOf(s.update(), cell), U'='));
    // The name field: each key a new declaration, so what the last key
    // showed and this one rubs out is a blank.
    const int field = 11 * kWidth + 40;
    s.put(field, 'A');
    s.generation = 3;
    s.update();
    s.put(field, ' ');
    s.generation = 4;
    EXPECT_TRUE(blank(drawOf(s.update(), field)));
    // While nothing waits (a pause, the computer's move) only a cell seen
    // to blink is hidden.
    s.waits = false;
    s.put(field, 'B');
    s.update();
    s.put(field, ' ');
    EXPECT_TRUE(blank(drawOf(s.update(), field)));
}

TEST(QuietBlink, MonochromeConcealsWhereTheTerminalCan) {
    for (const bool canConceal : {true, false}) {
        Screen s;
        s.depth = ColourDepth::monochrome;
        s.canConceal = canConceal;
        const int cell = 8 * kWidth + 30;
        s.update();
        for (int i = 0; i < 2; ++i) {
            s.put(cell, 'O');
            s.update();
            s.put(cell, ' ');
            s.update();
        }
        s.put(cell, 'O');
        s.update();
        s.put(cell, ' ');
        const std::optional<CellDraw> d = drawOf(s.update(), cell);
        ASSERT_TRUE(d);
        if (canConceal) {
            EXPECT_EQ(d->look.glyphs[0], U'O');
            EXPECT_TRUE(d->look.concealed);
        } else {
            EXPECT_EQ(d->look.glyphs[0], U' ');
        }
    }
}

TEST(QuietBlink, HiddenLookIsTheGlyphInItsBackground) {
    const CellLook look = hiddenLook(0xCD, 0x47, ColourDepth::full, true);  // ═ in 7 on 4, doubled
    EXPECT_EQ(look.glyphs[0], U'═');
    EXPECT_EQ(look.glyphs[1], U'═');
    EXPECT_EQ(look.foreground, look.background);
    EXPECT_FALSE(look.bold);
    EXPECT_FALSE(look.concealed);
    EXPECT_TRUE(hiddenLook('X', 0x0F, ColourDepth::monochrome, false).concealed);
}

TEST(RestingPlace, OnTheFrameAfterTheQuestionAtTheResult) {
    PressZones board;
    board.zones.push_back({7, 12, 5, 3, {keys::pick(2)}, "rij 1, kolom 2", false, false});
    board.zones.push_back({11, 6, 5, 3, {keys::pick(4)}, "rij 2, kolom 1", false, false});
    board.zones.back().selected = true;  // the frame stands on rij 2, kolom 1
    PressZones question;
    question.zones.push_back({12, 40, 1, 1, {"J"}, "Ja", true, false});
    question.zones.push_back({12, 42, 1, 1, {"N"}, "Nee", true, false});
    PressZones anyKey;
    anyKey.zones.push_back({1, 1, 40, 25, {keys::enter}, "Verder", true, false});
    PressZones menu;
    menu.zones.push_back({10, 30, 20, 1, {"1"}, "1. Spelen", true, false});
    struct Case {
        const PressZones& zones;
        int width;
        std::optional<RestingPlace> expected;
    };
    const Case cases[] = {
        {board, 40, RestingPlace{12, 8}},     // the mark's cell inside the frame
        {question, 80, RestingPlace{12, 44}},  // just after "(J/N)"
        {anyKey, 40, RestingPlace{21, 30}},    // where the game's writing ended
        {anyKey, 80, std::nullopt},            // not the whole 80-column screen
        {menu, 80, std::nullopt},
        {PressZones{}, 80, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(restingPlace(c.zones, c.width, 21, 30), c.expected);
}

}  // namespace
}  // namespace mk
