#include "shell/shell.hpp"

#include <string>
#include <utility>
#include <vector>

#include "console/press_zones.hpp"
#include "game/dialogs.hpp"
#include "game/text.hpp"
#include "instructions/instructions.hpp"
#include "match/match.hpp"
#include "setup/setup.hpp"

namespace mk {

// ---------------------------------------------------------------- start-up

void startUp(Game& game) {
    Console& con = game.console;
    con.setTextMode(80);
    con.setColours(0, 0);
    con.clearScreen();
    con.drainKeys();
    con.moveCursor(1, 1);
    con.hideCursor();
    con.write("H\n");
    // A monochrome adapter's memory at 0xB000 holds what the screen shows.
    const bool mono = con.readCharacter(1, 1) == con.peekMonochromeMemory();
    game.state.videoSegment = mono ? kMonochromeSegment : kColourSegment;
    con.setColours(7, 0);
    con.clearScreen();
    game.random.seed(con.timeOfDay());
}

void initGlobals(Game& game) {
    game.console.setFailureHandler(
        [&game](int code, int place) { handleRunFailure(game, code, place); });
    game.state.levelName[1] = "Beginners";
    game.state.levelName[2] = "Gevorderden";
    game.state.levelName[3] = "Experts";
}

namespace {

// A match from the main menu, then the title screen. An abandoned match is
// cleared away here, as the abandon passes on its way to the loop.
void playMatchFromMenu(Game& game) {
    try {
        playMatch(game);
    } catch (const AbandonToMainMenu&) {
        clearAbandonedMatch(game);
        throw;
    }
    showTitleScreen(game);
}

}  // namespace

void runMainLoop(Game& game, const MainLoopWatch& watch) {
    GameState& s = game.state;
    showTitleScreen(game);
    while (s.quitRequested == 0) {
        try {
            if (watch.atMainMenu) watch.atMainMenu();
            showMainMenu(game);
            if (s.menuChoice == 1) {
                if (watch.matchBegins) watch.matchBegins();
                setUpPlayers(game);
                chooseLevel(game);
                chooseRoundCount(game);
                playMatchFromMenu(game);
            } else if (s.menuChoice == 2) {
                showInstructions(game);
                showTitleScreen(game);
            } else {
                s.quitRequested = 1;
            }
        } catch (const AbandonToMainMenu&) {
            // Whatever ran below the loop has ended; the test decides. An
            // abandoned set-up leaves its panel on the title screen, and the
            // main menu is drawn over it.
        }
    }
    game.console.setColours(7, 0);
    game.console.clearScreen();
    // Nothing waits any more; what a screen reader hears last, with no
    // zone to press.
    game.console.declarePressZones(spokenOnly("Einde programma."));
}

void clearAbandonedMatch(Game& game) {
    Console& con = game.console;
    // A fanfare or a click still queued belongs to the match.
    con.stopSound();
    // The 40-column screen goes (which clears it); the monochrome screen is
    // already 80 columns wide and is covered by the title screen.
    if (!game.state.monochrome()) con.setTextMode(80);
    showTitleScreen(game);
}

// --------------------------------------------------------------- main menu

namespace {

// The choices, then the question.
constexpr MenuItem kMainMenu[4] = {
    {15, 28, "1. Molvelderskampioentje spelen"},
    {16, 28, "2. Instrukties"},
    {17, 28, "9. Einde programma"},
    {20, 30, "Kies een mogelijkheid"},
};

}  // namespace

void showMainMenu(Game& game) {
    Console& con = game.console;
    const Colours panel = panelColours(game);
    con.setColours(panel.foreground, panel.background);
    con.hideCursor();
    const std::string blanks(71, ' ');
    for (int row = 10; row <= 22; ++row) con.writeAt(row, 5, blanks);
    PressZones menu = drawMenu(con, kMainMenu);
    // Escape is refused here like any other key.
    menu.escapeActs = false;
    const PressZoneScope zones(con, std::move(menu));
    con.drainKeys();
    Key key;
    while (key != "1" && key != "2" && key != "9") {
        key = con.pollKey();
        if (!key.empty() && key != "1" && key != "2" && key != "9") {
            errorBeep(game);
            key = keys::none;
        }
    }
    game.state.menuChoice = static_cast<std::int16_t>(key[0] - '0');
}

// ------------------------------------------------------------ title screen

namespace {

// Block letters five cells high; '#' is a dark shade, ' ' a blank.
struct Glyph {
    char letter;
    const char* rows[5];
};

constexpr Glyph kGlyphs[] = {
    {'A', {"###", "# #", "###", "# #", "# #"}},
    {'D', {"# ", "##", "##", "##", "# "}},
    {'E', {"##", "# ", "##", "# ", "##"}},
    {'I', {"#", "#", "#", "#", "#"}},
    {'J', {" #", " #", " #", " #", "##"}},
    {'K', {"# #", "# #", "## ", "# #", "# #"}},
    {'L', {"# ", "# ", "# ", "# ", "##"}},
    {'M', {"# #", "###", "# #", "# #", "# #"}},
    {'N', {"## ", "# #", "# #", "# #", "# #"}},
    {'O', {"###", "# #", "# #", "# #", "###"}},
    {'P', {"##", "##", "# ", "# ", "# "}},
    {'R', {"###", "# #", "## ", "# #", "# #"}},
    {'S', {"##", "# ", "##", " #", "##"}},
    {'T', {"###", " # ", " # ", " # ", " # "}},
    {'V', {"# #", "# #", "# #", "# #", " # "}},
};

const Glyph& glyphFor(char letter) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return g;
    return kGlyphs[0];
}

}  // namespace

// The banner's six lines: five of letters and the line below them. One blank
// column between letters; the title is one word.
std::vector<std::string> titleBannerLines() {
    constexpr std::string_view title = "MOLVELDERSKAMPIOENTJE";
    // Each line is made at its full width first and then filled in, not
    // grown a character at a time (which on the page costs a call into
    // the browser per character: growing may throw).
    std::size_t width = title.size() - 1;
    for (const char letter : title) width += std::string_view(glyphFor(letter).rows[0]).size();
    std::vector<std::string> lines(6, std::string(width, ' '));
    std::size_t column = 0;
    for (const char letter : title) {
        const Glyph& g = glyphFor(letter);
        const std::size_t glyphWidth = std::string_view(g.rows[0]).size();
        for (int r = 0; r < 5; ++r)
            for (std::size_t k = 0; k < glyphWidth; ++k)
                if (g.rows[r][k] == '#') lines[static_cast<std::size_t>(r)][column + k] = '\xB2';
        column += glyphWidth + 1;
    }
    return lines;
}

void drawTitleBanner(Game& game) {
    Console& con = game.console;
    const Colours panel = panelColours(game);
    con.setColours(panel.foreground, panel.background);
    con.hideCursor();
    const std::vector<std::string> lines = titleBannerLines();
    // Centred between the frame's inner columns 5 and 75.
    const int column = 5 + (71 - static_cast<int>(lines[0].size())) / 2;
    for (int k = 1; k <= 6; ++k) con.writeAt(4 + k, column, lines[k - 1]);
}

const char* const kMakersNotice = " Molvelder Software, 2026 ";

void drawMakersNotice(Game& game) {
    Console& con = game.console;
    con.setColours(15, 0);
    con.hideCursor();
    con.writeAt(24, 27, kMakersNotice);
}

void showTitleScreen(Game& game) {
    drawFramedBackground(game);
    drawTitleBanner(game);
    drawMakersNotice(game);
}

// ---------------------------------------------------------------- failures

void handleRunFailure(Game& game, int code, int place) {
    if (game.handlingFailure) throw ProgramTerminated{1};
    game.lastFailureCode = code;
    if (code == failure::kCorruptStrings) throw ProgramTerminated{failure::kCorruptStrings};
    game.handlingFailure = true;
    Console& con = game.console;
    con.hideCursor();
    con.moveCursor(25, 1);
    con.write("Fout" + formatPlain(code) + "op adres" + formatPlain(place));
    game.handlingFailure = false;
}

}  // namespace mk
