// The reading mode's words: what the waiting screens declare for a screen
// reader, turned into plain lines, each event once. Nothing here draws or
// waits: a console hands over each key it gives the game and asks, before
// it waits, which lines are new. Kept free of the terminal, so that a
// headless console can write the same lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace mk {

class ReadingNarrator {
public:
    // The lines (UTF-8) that `console`'s declaration says and that were not
    // said yet: a new declaration's spoken text, once; in the name field the
    // typed character (from the field's text), or what the field declares
    // after an edit or a cursor key (the name read back).
    // Nothing while nothing changed.
    std::vector<std::string> observe(const Console& console);
    // A key the console gave the game (the name field's echo needs it).
    void keyTaken(const Key& key);
    // What is declared is said again at the next look (the program was
    // stopped meanwhile, and the terminal has had other things on it).
    void sayAgain() {
        seenAny_ = false;
        lastSaid_.clear();
        inField_ = false;
    }
    // Whether `key` asks for the whole picture (B, as on the page) and the
    // declaration in force has one: the console then keeps the key from the
    // game and says `overview()`.
    static bool asksForOverview(const Key& key, const PressZones& zones);

private:
    unsigned seenGeneration_ = 0;
    bool seenAny_ = false;
    std::string lastSaid_;
    // The name field as last read: its text and cursor.
    bool inField_ = false;
    std::string fieldText_;
    int fieldCaret_ = -1;
    // The keys given since the last look, oldest first.
    std::vector<Key> keys_;
};

// Text for a terminal in `utf8` (the terminal's encoding is UTF-8) or, when
// not, in plain ASCII: accented letters without their accents, other
// characters outside ASCII as '?'. Control characters are dropped.
std::string forTerminalEncoding(std::string_view utf8Text, bool utf8);

// Whether the locale of the environment (LC_ALL, else LC_CTYPE, else LANG:
// the first that is set and not empty) names UTF-8.
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace mk
