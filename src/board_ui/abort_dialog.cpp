// "Spel afbreken? (J/N)": the question behind every Escape during a match,
// with the screen kept and put back around it.
#include <string>
#include <utility>

#include "board_ui/board_ui.hpp"
#include "console/cp437.hpp"
#include "console/press_zones.hpp"
#include "game/dialogs.hpp"
#include "game/text.hpp"

namespace mk {

namespace {

bool isAnswer(const Key& key) {
    const Key upper = upperCaseKey(key);
    return upper == "J" || upper == "N";
}

// Where the box stands and in which colours, and the cell where saveScreen
// finds the current colours (next to the last column of the bottom row), one
// table per display kind.
struct AbortLayout {
    int boxColumn;
    Colours box;
    int probeColumn;
};

constexpr AbortLayout kColourAbort{7, {15, 1}, 39};
constexpr AbortLayout kMonochromeAbort{27, {0, 7}, 79};

const AbortLayout& layoutFor(const Game& game) {
    return game.state.monochrome() ? kMonochromeAbort : kColourAbort;
}

int probeColumn(const Game& game) { return layoutFor(game).probeColumn; }

}  // namespace

SavedScreen saveScreen(Game& game) {
    Console& con = game.console;
    SavedScreen saved;
    saved.row = con.cursorRow();
    saved.column = con.cursorColumn();
    con.writeAt(25, probeColumn(game), " ");
    const int attribute = con.readAttribute(25, probeColumn(game));
    saved.foreground = attribute % 16;
    saved.background = (attribute - saved.foreground) / 16;
    con.setColours(7, 0);
    con.writeAt(25, probeColumn(game), " ");
    con.copyScreenOut(game.screenBuffer);
    return saved;
}

void restoreScreen(Game& game, const SavedScreen& saved) {
    Console& con = game.console;
    con.copyScreenIn(game.screenBuffer);
    con.moveCursor(saved.row, saved.column);
    con.setColours(saved.foreground, saved.background % 8);
}

void confirmAbort(Game& game) {
    Console& con = game.console;
    const AbortLayout& layout = layoutFor(game);
    const SavedScreen saved = saveScreen(game);

    const int left = layout.boxColumn;
    con.setColours(layout.box.foreground, layout.box.background);
    con.writeAt(11, left, cp437("╔════════════════════════╗"));
    con.writeAt(12, left, cp437("║                        ║"));
    PressZones question = drawYesNoQuestion(con, 13, left, cp437("║  Spel afbreken? (J/N)  ║"),
                                            "Spel afbreken? J of N.");
    con.writeAt(14, left, cp437("║                        ║"));
    con.writeAt(15, left, cp437("╚════════════════════════╝"));

    // Only J and N answer; Escape beeps.
    question.escapeActs = false;
    const PressZoneScope zones(con, std::move(question));
    con.drainKeys();
    Key key = con.readKey();
    while (!isAnswer(key)) {
        key = con.pollKey();
        if (!key.empty() && !isAnswer(key)) {
            errorBeep(game);
            key = keys::none;
        }
    }

    // J leaves the box on the screen: the main loop clears the match away.
    if (upperCaseKey(key) == "J") abandonToMainMenu(game);
    restoreScreen(game, saved);
}

void checkForEscape(Game& game) {
    if (game.console.readKey() == keys::escape) confirmAbort(game);
}

void drainKeysWithAbort(Game& game) {
    for (Key key = game.console.readKey(); !key.empty(); key = game.console.readKey())
        if (key == keys::escape) confirmAbort(game);
}

}  // namespace mk
