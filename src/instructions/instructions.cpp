// The instructions viewer: three pages of rules and controls inside the
// framed background, paged with PgUp and PgDn, left with Escape.
#include "instructions/instructions.hpp"

#include <string>

#include "console/cp437.hpp"
#include "console/press_zones.hpp"
#include "game/dialogs.hpp"

namespace mk {

namespace {

// The text area is rows 4 to 21 and columns 5 to 75, the part showPage blanks. A line reaching
// outside it would stay on screen when the page changes.
struct PageLine {
    int row;
    int column;
    const char* text;  // UTF-8
};

// A label at column 6 is padded to 13 characters, so the text after it starts at column 19, level
// with the lines below it.
constexpr PageLine kPage1[] = {
    {6, 6, "DEELNEMERS : Dit spel kan gespeeld worden door twee spelers,"},
    {7, 19, "of door één speler met de computer als tegenstander."},
    {9, 19, "Het is bovendien mogelijk om de computer tegen zichzelf"},
    {10, 19, "te laten spelen."},
    {12, 6, "ALGEMEEN   : De spelers mogen om de beurt een kruis (speler 1) of"},
    {13, 19, "een rondje (speler 2) plaatsen op een van de 9 vakken."},
    {15, 19, "De speler die het eerste drie kruisjes of rondjes op een"},
    {16, 19, "rij heeft, wint de ronde, en verdient 1 punt."},
    {17, 19, "Als het speelveld vol is, en de spelers hebben geen van"},
    {18, 19, "beiden drie kruisjes of rondjes op een rij, dan is het"},
    {19, 19, "gelijkspel, en krijgen beide spelers 0.5 punt."},
};

// Each level name opens with a grave accent and closes with an apostrophe.
constexpr PageLine kPage2[] = {
    {6, 19, "In totaal worden er naar keuze 1, 10 of 100 ronden"},
    {7, 19, "gespeeld."},
    {9, 19, "Iedere ronde wordt gewisseld van symbool."},
    {10, 19, "Diegene die kruisjes zet begint altijd, dus elke keer de"},
    {11, 19, "andere speler."},
    {13, 19, "Wie na het totale aantal ronden de meeste punten heeft,"},
    {14, 19, "is winnaar van het spel."},
    {16, 19, "Als tegen de computer wordt gespeeld kan gekozen worden"},
    {17, 19, "uit drie spelniveau's, te weten `beginners',"},
    {18, 19, "`gevorderden' en `experts'."},
};

constexpr PageLine kPage3[] = {
    {6, 6, "BEDIENING COMPUTER:"},
    {8, 19, "Als een speler aan de beurt is, kan hij met de"},
    {9, 19, "pijltjestoetsen naar links, rechts, boven en beneden"},
    {10, 19, "een veld aanwijzen."},
    {11, 19, "Als hij zo een veld heeft uitgezocht, drukt hij op de"},
    {12, 19, "[Enter]-toets."},
    {13, 19, "Het kruisje of rondje wordt dan gezet."},
    {14, 19, "De zetten van de computer gaan geheel vanzelf."},
    {16, 19, "Het spel kan afgebroken worden door op de [Escape]-toets"},
    {17, 19, "te drukken."},
    {19, 19, "Wij wensen U veel plezier met MOLVELDERSKAMPIOENTJE."},
};

const char* const kTitleBar =
    " INSTRUKTIES MOLVELDERSKAMPIOENTJE                                     ";
// 71 characters wide, like the blanked text area, and plain ASCII, so an offset into it is also a
// column offset.
const char* const kKeyBar =
    " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ";

// The key bar as a screen reader says it.
const char* const kSpokenKeyBar =
    "Escape: hoofdmenu. Page Up: vorige pagina. Page Down: volgende pagina.";

// Not on the screen: what B does during a match in the front ends that read
// the game aloud.
const char* const kSpokenBoardKey =
    "Tijdens een zet leest de B-toets het bord voor: wie aan de beurt is, de negen vakken, de "
    "ronde en de stand.";

// The key bar's three keys, each hit on its "[key] text"; a screen reader
// hears `heard` and the keys.
PressZones keyBarZones(const std::string& heard) {
    const std::string bar = kKeyBar;
    auto zone = [&](const char* text, Key key, const char* label) {
        return textZone(22, 5 + static_cast<int>(bar.find(text)), text, {std::move(key)}, label);
    };
    PressZones zones;
    zones.zones.push_back(zone("[Esc] Hoofdmenu", keys::escape, "Hoofdmenu"));
    zones.zones.push_back(zone("[PgUp] Vorige pagina", keys::pageUp, "Vorige pagina"));
    zones.zones.push_back(zone("[PgDn] Volgende pagina", keys::pageDown, "Volgende pagina"));
    zones.spoken = heard + " " + kSpokenKeyBar;
    return zones;
}

template <std::size_t N>
std::string spokenLines(const PageLine (&lines)[N]) {
    std::string text;
    // A space goes before every line but the first, so the page reads as running text.
    for (const PageLine& line : lines) text += std::string(text.empty() ? "" : " ") + line.text;
    return text;
}

std::string pageHeading(int page) {
    return "Instrukties, pagina " + std::to_string(page) + " van 3";
}

// A page as a screen reader hears it when it is shown.
std::string pageText(int page) {
    const std::string heading = pageHeading(page) + ". ";
    switch (page) {
        case 1: return heading + spokenLines(kPage1);
        case 2: return heading + spokenLines(kPage2);
        default: return heading + spokenLines(kPage3) + " " + kSpokenBoardKey;
    }
}

// PgUp on the first page or PgDn on the last turns no page: which page it
// is.
std::string edgeText(int page) {
    return pageHeading(page) + ": dit is de " + (page == 1 ? "eerste" : "laatste") + " pagina.";
}

template <std::size_t N>
void writeLines(Console& con, const PageLine (&lines)[N]) {
    // Converted so that a character takes one byte and one cell: the "é" of "één" is two bytes in
    // UTF-8.
    for (const PageLine& line : lines) con.writeAt(line.row, line.column, cp437(line.text));
}

// Blanks the text area and writes the page, in the colours in force.
void showPage(Console& con, int page) {
    // Blanked first, because a page with fewer or shorter lines would leave parts of the previous
    // one standing. Rows 3 and 22 hold the bars and are left alone.
    const std::string blanks(71, ' ');
    for (int row = 4; row <= 21; ++row) con.writeAt(row, 5, blanks);
    switch (page) {
        case 1: writeLines(con, kPage1); break;
        case 2: writeLines(con, kPage2); break;
        default: writeLines(con, kPage3); break;
    }
}

}  // namespace

void showInstructions(Game& game) {
    Console& con = game.console;
    const bool mono = game.state.monochrome();

    drawFramedBackground(game);
    con.hideCursor();
    if (mono)
        con.setColours(0, 7);
    else
        con.setColours(15, 3);
    con.writeAt(3, 5, kTitleBar);
    con.writeAt(22, 5, kKeyBar);

    if (mono)
        con.setColours(15, 0);
    else
        con.setColours(15, 4);
    int instructionPage = 1;
    for (;;) {
        showPage(con, instructionPage);
        PressZoneScope zones(con, keyBarZones(pageText(instructionPage)));
        con.drainKeys();
        for (;;) {
            const Key key = con.pollKey();
            if (key.empty()) continue;
            if (key == keys::escape) return;
            if (key == keys::pageUp && instructionPage > 1) {
                --instructionPage;
                break;
            }
            if (key == keys::pageDown && instructionPage < 3) {
                ++instructionPage;
                break;
            }
            errorBeep(game);
            if (key == keys::pageUp || key == keys::pageDown) {
                // A new declaration every time, also when the same key is
                // pressed again: a front end speaks it anew.
                zones.update({});
                zones.update(keyBarZones(edgeText(instructionPage)));
            }
        }
    }
}

}  // namespace mk
