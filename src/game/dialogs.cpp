/*
 * Draws the dialogs' shared screen parts and builds the press zones that let a click or a screen
 * reader stand in for the keyboard. The drawing functions write straight to the console, taking
 * colours from one of two tables picked by the display kind. The zone builders draw nothing: they
 * return a PressZones value holding the clickable cells and the spoken text. The draw variants for
 * menus and yes/no questions write the text first and then return the zones for the same position,
 * so the two cannot drift apart.
 */
#include "game/dialogs.hpp"

#include <string>

#include "console/cp437.hpp"

namespace mk {

void errorBeep(Game& game) { game.console.tone(200, 2); }

namespace {

// The colours of the title screen's frame and shaded border, and of its
// panel, one table per display kind.
struct TitleColours {
    Colours frame;
    Colours panel;
};

constexpr TitleColours kColourTitle{{15, 2}, {15, 4}};
constexpr TitleColours kMonochromeTitle{{15, 0}, {15, 0}};

// Returns a reference into one of the two constant tables, so it stays valid after the call.
const TitleColours& titleColours(const Game& game) {
    return game.state.monochrome() ? kMonochromeTitle : kColourTitle;
}

}  // namespace

Colours panelColours(const Game& game) { return titleColours(game).panel; }

void drawFramedBackground(Game& game) {
    Console& con = game.console;
    const TitleColours& colours = titleColours(game);
    con.hideCursor();
    con.setColours(15, 0);
    con.clearScreen();
    con.setColours(colours.frame.foreground, colours.frame.background);
    const std::string shades(79, '\xB0');
    const std::string horizontal(71, '\xCD');
    // Each full row is 79 cells: 3 shades, a corner, 71 lines, a corner, 3 shades. Column 80 stays
    // as clearScreen left it.
    con.writeAt(1, 1, shades);
    con.writeAt(2, 1, "\xB0\xB0\xB0\xC9" + horizontal + "\xBB\xB0\xB0\xB0");
    for (int row = 3; row <= 22; ++row) {
        con.writeAt(row, 1, "\xB0\xB0\xB0\xBA");
        // The panel fills columns 5 to 75, so the right border starts at 5 + 71 = 76.
        con.writeAt(row, 76, "\xBA\xB0\xB0\xB0");
    }
    con.writeAt(23, 1, "\xB0\xB0\xB0\xC8" + horizontal + "\xBC\xB0\xB0\xB0");
    con.writeAt(24, 1, shades);
    con.setColours(colours.panel.foreground, colours.panel.background);
    const std::string blanks(71, ' ');
    for (int row = 3; row <= 22; ++row) con.writeAt(row, 5, blanks);
}

}  // namespace mk

namespace mk {

PressZones menuZones(std::span<const MenuItem> choices, std::string_view question) {
    PressZones zones;
    zones.spoken = std::string(question) + ":";
    for (const MenuItem& item : choices) {
        // The first character of the text is the key the zone gives, so a choice must begin with
        // its digit.
        zones.zones.push_back(textZone(item.row, item.column, item.text, {Key::character(item.text[0])}, item.text));
        zones.spoken += std::string(" ") + item.text + ".";
    }
    return zones;
}

PressZones drawMenu(Console& console, std::span<const MenuItem> lines) {
    for (const MenuItem& line : lines) console.writeAt(line.row, line.column, line.text);
    // Must come before the size is reduced by one: with no lines, size() - 1 would wrap round and
    // back() would have no element.
    if (lines.empty()) return {};
    // The last line is the question, drawn but given no zone; the lines before it are the choices.
    return menuZones(lines.first(lines.size() - 1), lines.back().text);
}

PressZones yesNoZones(int row, int column, std::string_view cp437Text, std::string spoken) {
    PressZones zones;
    const std::size_t at = cp437Text.find("(J/N)");
    if (at != std::string_view::npos) {
        // `at` counts from 0 and points at the bracket, so J is one cell further. With column 10
        // and "Stoppen? (J/N)", `at` is 9, J is at 20 and N at 22. This relies on code page 437
        // using one byte per cell. Without "(J/N)" only the spoken text is returned.
        const int j = column + static_cast<int>(at) + 1;
        zones.zones.push_back(textZone(row, j, "J", {"J"}, "Ja"));
        zones.zones.push_back(textZone(row, j + 2, "N", {"N"}, "Nee"));
    }
    zones.spoken = std::move(spoken);
    return zones;
}

PressZones drawYesNoQuestion(Console& console, int row, int column, std::string_view cp437Text,
                             std::string spoken) {
    console.writeAt(row, column, cp437Text);
    return yesNoZones(row, column, cp437Text, std::move(spoken));
}

PressZones anyKeyZones(const Console& console, std::string spoken) {
    PressZone anywhere;
    anywhere.row = 1;
    anywhere.column = 1;
    // The width is asked of the console, so the zone follows the screen's current column count.
    anywhere.width = console.width();
    anywhere.height = kRows;
    anywhere.keys = {keys::enter};
    anywhere.label = "Verder";
    PressZones zones;
    zones.zones.push_back(std::move(anywhere));
    zones.spoken = std::move(spoken);
    return zones;
}

PressZones spokenOnly(std::string spoken) {
    PressZones zones;
    zones.spoken = std::move(spoken);
    return zones;
}

}  // namespace mk
