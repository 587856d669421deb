// The name entry field: a fixed-width line edited in overwrite mode.
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/press_zones.hpp"
#include "game/dialogs.hpp"
#include "setup/setup.hpp"

namespace mk {

namespace {

// One key's effect on the text and the cursor position p (1-based; p may
// stand one cell after the text, and at most one cell after the field).
void applyKey(const Key& key, std::string& text, int& p, int width) {
    const int length = static_cast<int>(text.size());
    auto typeCharacter = [&](char c) {
        if (p > width) return;
        if (p <= length)
            text[p - 1] = c;
        else
            text += c;
        ++p;
    };

    if (key == keys::left) {
        if (p > 1) --p;
    } else if (key == keys::right) {
        if (p <= length)
            ++p;
        else
            typeCharacter(' ');
    } else if (key == keys::home) {
        p = 1;
    } else if (key == keys::end) {
        p = length + 1;
    } else if (key == keys::backspace) {
        if (length > 0 && p > 1) {
            text.erase(p - 2, 1);
            --p;
        }
    } else if (key == keys::del) {
        if (p <= length) text.erase(p - 1, 1);
    } else if (key == keys::insert) {
        if (p == 1 || p <= length) {
            text.insert(p - 1, 1, ' ');
            if (static_cast<int>(text.size()) > width) text.resize(width);
        }
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
        // Blanks, letters, digits, signs and the PC's codes 128 to 255.
        typeCharacter(key[0]);
    }
    // Any other key (control characters, other extended keys) does nothing.
}

// A press on a character of the field moves the cursor there as Left and
// Right would; the field also asks for a keyboard to type with.
PressZones fieldZones(int row, int column, int width, const std::string& text, int p,
                      const std::string& spoken) {
    PressZones zones;
    for (int i = 1; i <= width; ++i) {
        PressZone zone;
        zone.row = row;
        zone.column = column + i - 1;
        zone.width = 1;
        zone.keys.assign(static_cast<std::size_t>(i > p ? i - p : p - i), i > p ? keys::right : keys::left);
        zone.label = "Naam typen";
        zone.typing = true;
        zone.softKey = i == 1;
        zones.zones.push_back(std::move(zone));
    }
    zones.zones.push_back(softKey({keys::enter}, "Enter"));
    zones.spoken = spoken;
    zones.fieldText = cp437ToUtf8(trimTrailingBlanks(text));
    zones.fieldCaret = p - 1;
    return zones;
}

// The keys that move the cursor or take text away: after them a screen
// reader hears the field read back. A typed character is echoed by the
// front end from the field's text.
bool readsBack(const Key& key) {
    return key == keys::backspace || key == keys::del || key == keys::left || key == keys::right ||
           key == keys::home || key == keys::end || key == keys::insert;
}

}  // namespace

std::string editField(Game& game, int width) {
    Console& con = game.console;
    const int row = con.cursorRow();
    const int column = con.cursorColumn();

    std::string text;
    int p = 1;
    con.drainKeys();
    con.hideCursor();
    con.writeAt(row, column, std::string(width, ' '));
    // First the question the field answers, as the set-up declared it.
    std::string spoken = con.pressZones().spoken;
    PressZoneScope zones(con, fieldZones(row, column, width, text, p, spoken));

    for (;;) {
        con.hideCursor();
        con.writeAt(row, column, text + std::string(width - text.size(), ' '));
        con.moveCursor(row, column + p - 1);
        con.showCursor();
        zones.update(fieldZones(row, column, width, text, p, spoken));

        Key key;
        while (key.empty()) key = con.pollKey();
        if (key == keys::enter) break;
        if (key == keys::escape) {
            con.hideCursor();
            abandonToMainMenu(game);
        }
        applyKey(key, text, p, width);
        spoken = readsBack(key) ? describeField(cp437ToUtf8(trimTrailingBlanks(text)), p - 1)
                                : std::string();
    }

    text.resize(width, ' ');
    con.hideCursor();
    con.moveCursor(row, column);
    return text;
}

std::string describeField(const std::string& text, int caret) {
    // The code points of the text, each as UTF-8.
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        auto continues = [&](std::size_t at) {
            return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
        };
        while (next < text.size() && continues(next)) ++next;
        characters.push_back(text.substr(i, next - i));
        i = next;
    }
    const int length = static_cast<int>(characters.size());
    const std::string place = "plaats " + std::to_string(caret + 1);
    if (length == 0) return caret == 0 ? "leeg" : "leeg, cursor op " + place;
    auto spokenCharacter = [&](int i) {
        return characters[i] == " " ? std::string("spatie") : characters[i];
    };
    if (caret < length) return text + ", cursor op " + place + ": " + spokenCharacter(caret);
    if (caret == length) return text + ", cursor na " + spokenCharacter(length - 1);
    return text + ", cursor op " + place;
}

std::string trimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace mk
