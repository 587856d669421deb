// The terminal's mouse: a report's terminal cell turned into the game's text
// cell by where the renderer puts the screen, and clicks taken through the
// waiting screen's press zones.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/press_zones.hpp"
#include "headless/headless_console.hpp"
#include "support/mouse_report.hpp"
#include "terminal/screen_placement.hpp"
#include "terminal/terminal_mouse.hpp"

namespace mk {
namespace {

std::string show(std::optional<TextCell> cell) {
    return cell ? std::to_string(cell->row) + "," + std::to_string(cell->column) : "none";
}

TEST(ScreenPlacement, TerminalCellsToTextCells) {
    struct Case {
        const char* name;
        ScreenPlacement placement;
        int row, column;
        std::optional<TextCell> cell;
    };
    const Case cases[] = {
        // The 80-column screen: one terminal column a cell.
        {"80: top left", {25, 80, 80}, 1, 1, TextCell{1, 1}},
        {"80: bottom right", {25, 80, 80}, 25, 80, TextCell{25, 80}},
        {"80: the main menu's 2", {25, 80, 80}, 16, 28, TextCell{16, 28}},
        // The 40-column screen: two terminal columns a cell.
        {"40: first cell, left half", {25, 80, 40}, 1, 1, TextCell{1, 1}},
        {"40: first cell, right half", {25, 80, 40}, 1, 2, TextCell{1, 1}},
        {"40: second cell", {25, 80, 40}, 1, 3, TextCell{1, 2}},
        {"40: last cell, left half", {25, 80, 40}, 25, 79, TextCell{25, 40}},
        {"40: last cell, right half", {25, 80, 40}, 25, 80, TextCell{25, 40}},
        {"40: a board cell", {25, 80, 40}, 8, 27, TextCell{8, 14}},
        // A larger window: the screen stays in the top-left corner.
        {"larger window, 80", {50, 200, 80}, 10, 10, TextCell{10, 10}},
        {"larger window, 40", {50, 200, 40}, 10, 10, TextCell{10, 5}},
        {"larger window, right of the screen", {50, 200, 80}, 10, 81, std::nullopt},
        {"larger window, right of the 40-column screen", {50, 200, 40}, 10, 81, std::nullopt},
        {"larger window, below the screen", {50, 200, 80}, 26, 10, std::nullopt},
        // Off the screen and absurd.
        {"column 0", {25, 80, 80}, 5, 0, std::nullopt},
        {"row 0", {25, 80, 80}, 0, 5, std::nullopt},
        {"negative", {25, 80, 40}, -1, -1, std::nullopt},
        {"huge", {25, 80, 80}, 100000, 100000, std::nullopt},
        // The size notice: no cell at all.
        {"window too narrow", {25, 79, 80}, 1, 1, std::nullopt},
        {"window too low", {24, 80, 40}, 1, 1, std::nullopt},
        // Nothing drawn yet (after a resize, before the next update).
        {"nothing drawn", {25, 80, 0}, 1, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(textCellAt(c.placement, c.row, c.column)), show(c.cell)) << c.name;
}

using Button = MouseReport::Button;

using test::mouse;
MouseReport down(int column, int row) { return mouse(Button::left, column, row, false); }
MouseReport up(int column, int row) { return mouse(Button::left, column, row, true); }

// The keys waiting in the console's type-ahead buffer, read out.
std::string keysIn(HeadlessConsole& console) {
    std::string s;
    for (Key k = console.readKey(); !k.empty(); k = console.readKey()) s += "[" + describe(k) + "]";
    return s;
}

// A screen waiting with two zones: "1. Een" at row 15, column 28 and
// "2. Twee" below it (keys 1 and 2).
struct Waiting {
    explicit Waiting(int width) {
        console.setTextMode(width);
        PressZones zones;
        zones.zones.push_back(textZone(15, 28 * width / 80, "1. Een", {"1"}, "Een"));
        zones.zones.push_back(textZone(16, 28 * width / 80, "2. Twee", {"2"}, "Twee"));
        console.declarePressZones(std::move(zones));
    }
    // The reports, one after another, on a terminal of 25 x 80 (unless
    // given) showing the screen; the keys they pushed.
    std::string take(const std::vector<MouseReport>& reports, ScreenPlacement placement = {}) {
        if (placement.rows == 0) placement = {25, 80, console.width()};
        for (const MouseReport& r : reports) takeMouseReport(r, placement, console);
        return keysIn(console);
    }
    HeadlessConsole console;
};

TEST(TerminalMouse, AClickOnAZonePushesItsKeys) {
    struct Case {
        const char* name;
        int width;
        std::vector<MouseReport> reports;
        std::string keys;
    };
    const Case cases[] = {
        {"80: press and release on the first line", 80, {down(28, 15), up(28, 15)}, "[1]"},
        {"80: at the line's last character", 80, {down(33, 15), up(33, 15)}, "[1]"},
        {"80: press and release apart on one line", 80, {down(28, 16), up(34, 16)}, "[2]"},
        {"80: past the line's end", 80, {down(34, 15), up(34, 15)}, ""},
        {"80: pressed on one line, released on the other", 80, {down(28, 15), up(28, 16)}, ""},
        {"80: released without a press", 80, {up(28, 15)}, ""},
        {"80: two clicks", 80, {down(28, 15), up(28, 15), down(29, 16), up(29, 16)}, "[1][2]"},
        {"80: an X10 release", 80, {down(28, 15), mouse(Button::none, 28, 15, true)}, "[1]"},
        // On the 40-column screen the zone at column 14 covers terminal
        // columns 27 and 28 for its first cell.
        {"40: the first cell's left half", 40, {down(27, 15), up(27, 15)}, "[1]"},
        {"40: the first cell's right half", 40, {down(28, 15), up(28, 15)}, "[1]"},
        {"40: the column before", 40, {down(26, 15), up(26, 15)}, ""},
        {"40: the last cell's right half", 40, {down(38, 15), up(38, 15)}, "[1]"},
        {"40: the column after", 40, {down(39, 15), up(39, 15)}, ""},
        // What never counts.
        {"the wheel", 80, {mouse(Button::wheelUp, 28, 15, false), mouse(Button::wheelDown, 28, 15, false)}, ""},
        {"the right button", 80, {mouse(Button::right, 28, 15, false), mouse(Button::right, 28, 15, true)}, ""},
        {"the middle button", 80, {mouse(Button::middle, 28, 15, false), mouse(Button::middle, 28, 15, true)}, ""},
        {"Ctrl+click", 80, {mouse(Button::left, 28, 15, false, 16), mouse(Button::left, 28, 15, true, 16)}, ""},
        {"a drag", 80, {down(28, 15), mouse(Button::left, 29, 15, false, 0, true), up(29, 15)}, "[1]"},
        {"a press that went off the screen", 80, {down(28, 15), down(90, 15), up(28, 15)}, ""},
        {"a release off the screen", 80, {down(28, 15), up(0, 0), up(28, 15)}, ""},
        {"absurd cells", 80, {down(100000, 100000), up(100000, 100000)}, ""},
    };
    for (const Case& c : cases) {
        Waiting w(c.width);
        EXPECT_EQ(w.take(c.reports), c.keys) << c.name;
    }
}

TEST(TerminalMouse, NoPressCountsWhileTheScreenIsNotTheOneShown) {
    Waiting w(80);
    EXPECT_EQ(w.take({down(28, 15), up(28, 15)}, {24, 80, 0}), "") << "the size notice";
    EXPECT_EQ(w.take({down(28, 15), up(28, 15)}, {25, 80, 40}), "") << "the other width drawn";
    // A press before the window shrank and a release after: no click.
    w.take({down(28, 15)});
    EXPECT_EQ(w.take({up(28, 15)}, {24, 80, 0}), "");
    EXPECT_EQ(w.take({up(28, 15)}), "");
}

TEST(TerminalMouse, AClickAcrossANewScreenIsNoClick) {
    Waiting w(80);
    w.take({down(28, 15)});
    PressZones other;
    other.zones.push_back(textZone(15, 28, "1. Ander", {"x"}, "Ander"));
    w.console.declarePressZones(std::move(other));
    EXPECT_EQ(w.take({up(28, 15)}), "");
}

TEST(TerminalMouse, AClickWhoseKeysDoNotFitIsDropped) {
    Waiting w(80);
    for (int i = 0; i < 14; ++i) w.console.keyArrived("a");
    PressZones two;
    two.zones.push_back(textZone(15, 28, "1. Een", {"1", "2"}, "Een"));
    w.console.declarePressZones(std::move(two));
    std::string fourteen;
    for (int i = 0; i < 14; ++i) fourteen += "[a]";
    EXPECT_EQ(w.take({down(28, 15), up(28, 15)}), fourteen);
}

}  // namespace
}  // namespace mk
