#include "shell/shell.hpp"

#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "instructions/instructions.hpp"
#include "match/match.hpp"
#include "setup/setup.hpp"

namespace mk {

// ---------------------------------------------------------------- start-up

void startUp(Game& game) {
    Console& con = game.console;
    con.setTextMode(80);
    con.hideFunctionKeyLegend();
    con.setColours(0, 0);
    con.clearScreen();
    con.clearFunctionKeys();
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

void runMainLoop(Game& game) {
    GameState& s = game.state;
    showTitleScreen(game);
    while (s.quitRequested == 0) {
        try {
            showMainMenu(game);
            if (s.menuChoice == 1) {
                setUpPlayers(game);
                chooseLevel(game);
                chooseRoundCount(game);
                playMatch(game);
                showTitleScreen(game);
            } else if (s.menuChoice == 2) {
                showInstructions(game);
                showTitleScreen(game);
            } else {
                s.quitRequested = 1;
            }
        } catch (const AbandonToMainMenu&) {
            // Whatever ran below the loop has ended; the test decides.
        }
    }
    game.console.setColours(7, 0);
    game.console.clearScreen();
}

void abandonToMainMenu(Game&) { throw AbandonToMainMenu{}; }

// --------------------------------------------------------------- main menu

Colours panelColours(const Game& game) {
    return game.state.monochrome() ? Colours{15, 0} : Colours{15, 4};
}

void showMainMenu(Game& game) {
    Console& con = game.console;
    const Colours panel = panelColours(game);
    con.setColours(panel.foreground, panel.background);
    con.hideCursor();
    const std::string blanks(71, ' ');
    for (int row = 10; row <= 22; ++row) con.writeAt(row, 5, blanks);
    con.writeAt(15, 28, "1. Molvelderskampioentje spelen");
    con.writeAt(16, 28, "2. Instrukties");
    con.writeAt(17, 28, "9. Einde programma");
    con.writeAt(20, 30, "Kies een mogelijkheid");
    con.drainKeys();
    Key key;
    while (key != "1" && key != "2" && key != "9") {
        key = con.pollKey();
        if (!key.empty() && key != "1" && key != "2" && key != "9") {
            errorBeep(game);
            key.clear();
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
    const std::string title = "MOLVELDERSKAMPIOENTJE";
    std::vector<std::string> lines(6);
    for (std::size_t i = 0; i < title.size(); ++i) {
        const Glyph& g = glyphFor(title[i]);
        for (int r = 0; r < 5; ++r) {
            if (i > 0) lines[r] += ' ';
            for (const char* p = g.rows[r]; *p; ++p) lines[r] += (*p == '#') ? '\xB2' : ' ';
        }
    }
    lines[5] = std::string(lines[0].size(), ' ');
    return lines;
}

void drawFramedBackground(Game& game) {
    Console& con = game.console;
    const bool mono = game.state.monochrome();
    con.hideCursor();
    con.setColours(15, 0);
    con.clearScreen();
    con.setColours(15, mono ? 0 : 2);
    const std::string shades(79, '\xB0');
    const std::string horizontal(71, '\xCD');
    con.writeAt(1, 1, shades);
    con.writeAt(2, 1, "\xB0\xB0\xB0\xC9" + horizontal + "\xBB\xB0\xB0\xB0");
    for (int row = 3; row <= 22; ++row) {
        con.writeAt(row, 1, "\xB0\xB0\xB0\xBA");
        con.writeAt(row, 76, "\xBA\xB0\xB0\xB0");
    }
    con.writeAt(23, 1, "\xB0\xB0\xB0\xC8" + horizontal + "\xBC\xB0\xB0\xB0");
    con.writeAt(24, 1, shades);
    const Colours panel = panelColours(game);
    con.setColours(panel.foreground, panel.background);
    const std::string blanks(71, ' ');
    for (int row = 3; row <= 22; ++row) con.writeAt(row, 5, blanks);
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

// ------------------------------------------------------ failures and beeps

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

void errorBeep(Game& game) { game.console.tone(200, 2); }

}  // namespace mk
