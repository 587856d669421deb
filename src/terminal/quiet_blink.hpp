// A screen that blinks without a screen reader hearing it. The game blinks
// by writing blanks over a frame or a mark and the same characters again a
// moment later; written so, every blink is new text to a screen reader,
// which reads it out (about twelve times a second on the board). Here a
// cell seen to blink that way (its character blanked and written again
// while one declaration of press zones stays in force, or shown and blanked
// while one waiting screen's declaration does) has its blank phase
// drawn as the same character in its background colour: the terminal shows
// the same, and its text stays as it was, so that only colours change.
// Such hidden characters are drawn as blanks once the declaration changes
// (the frame moved, the move was made), so none is left behind for a
// screen reader to find. Also here: where the hidden cursor rests, on what
// a screen reader or a braille display should find there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/console.hpp"
#include "terminal/screen_plan.hpp"

namespace mk {

class QuietBlink {
public:
    // Forgets everything (the screen is drawn afresh).
    void reset();
    // Turns the blank phase of the draws planned for `memory` (whose cells
    // `shown` had before) into hidden characters where the cell blinks, and
    // adds blanks for the hidden characters left from an earlier
    // declaration than `generation`. On the monochrome depth only where the
    // terminal `canConceal` (invis). While a screen `waits` for a key (its
    // declaration has zones), a character shown and blanked under that one
    // declaration counts as blinking at once: nothing but a blink blanks
    // what the same wait drew.
    void adjust(std::vector<CellDraw>& draws, const DisplayMemory& memory, int width, ColourDepth depth,
                const ShownScreen& shown, unsigned generation, bool canConceal, bool waits = false);

    // Whether `adjust` does anything on `depth` (without colours only invis
    // draws a character unseen).
    static bool engaged(ColourDepth depth, bool canConceal) {
        return depth != ColourDepth::monochrome || canConceal;
    }
    // Whether `adjust` under declaration `generation` changes no more than
    // the cells of the draws it is given: it has started, and the
    // declaration is the one it last saw.
    bool keepsTo(unsigned generation) const { return started_ && generation == generation_; }
    // What `adjust` knows of the cells of the stretches (rows of
    // Console::kStretchCells cells) in `stretches`: appended to `into`,
    // compared with what `save` wrote at `from`, and put back from it. An
    // update sent again as it went out leaves the state it left then.
    void save(std::uint32_t stretches, std::vector<std::uint8_t>& into) const;
    bool same(std::uint32_t stretches, const std::uint8_t* from) const;
    void restore(std::uint32_t stretches, const std::uint8_t* from);

private:
    unsigned generation_ = 0;
    bool started_ = false;
    // Per cell: the character the terminal shows hidden there (0: none);
    // the character last blanked there and the declaration it was blanked
    // under; the character seen to blink there; the declaration a waiting
    // screen showed the cell's character under (0: none). A cell's state in
    // one place, and a row's together, without padding: an update's cells
    // are kept and compared as bytes.
    struct CellState {
        std::uint8_t hidden = 0, erased = 0, blinks = 0, unused = 0;
        unsigned erasedUnder = 0, shownUnder = 0;
    };
    static_assert(sizeof(CellState) == 4 + 2 * sizeof(unsigned));
    std::array<CellState, kCells> cells_{};
};

// The look of `code` in the colours of `attr`, drawn in its background
// colour (concealed on the monochrome depth): the character is there, and
// not seen.
CellLook hiddenLook(std::uint8_t code, std::uint8_t attr, ColourDepth depth, bool doubleWidth);

// Where the hidden cursor rests (1-based row and column of the game's
// screen) while `zones` are declared: on the board the mark's cell inside
// the frame (its row is the row of the board a braille display shows); at
// a J/N question just after "(J/N)", where the question ends; at "Druk op
// een toets" (one zone over the whole screen) where the game's writing
// ended. None elsewhere.
struct RestingPlace {
    int row, column;
    bool operator==(const RestingPlace&) const = default;
};
std::optional<RestingPlace> restingPlace(const PressZones& zones, int width, int cursorRow, int cursorColumn);

}  // namespace mk
