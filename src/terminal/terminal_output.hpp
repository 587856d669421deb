// What goes to the terminal, built up for one screen update and sent in one
// write: cursor movements, colour and attribute changes only where the
// terminal's state really differs, and the characters as UTF-8. The state of
// the terminal (cursor, colours, attributes) is tracked, so nothing is sent
// twice; it is not reset after each update, only when the game gives the
// terminal back.
//
// An update that the terminal does not take waits for it in poll, together
// with the signal relay's wake-up pipe: a signal that must be answered at
// once (a stop, Ctrl+Z) gives up the rest of the update, so that nothing can
// hold the program up while nobody reads the terminal.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/cell_look.hpp"
#include "terminal/cursor_address.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

// The capabilities of the terminal type that the screen needs.
struct TerminalCapabilities {
    std::string clear, cup, sgr0, op, bold, rev, civis, cnorm, smcup, rmcup, smkx, rmkx;
    // Characters drawn invisible (for a hidden blink phase without colours).
    std::string invis;
    // Mouse reports asked for and switched off again: button presses and
    // releases (DECSET 1000) in the SGR form (1006). A terminal that knows
    // neither ignores them; one that knows only 1000 reports in the X10
    // form, which the key decoder reads too.
    std::string mouseOn, mouseOff;
    // Alt sent as Escape and the key (xterm's metaSendsEscape, private mode
    // 1036) while the game runs, instead of the key's character with its
    // eighth bit set, which no program can tell from a typed character: the
    // terminal's setting saved and the mode set (XTSAVE, DECSET), and the
    // saved setting put back (XTRESTORE). Terminals without it ignore both.
    std::string altEscapeOn, altEscapeOff;
    bool hasColour = false;
    // The terminal repeats the last character with CSI n b (ECMA-48 REP).
    bool repeats = false;
    // Writing the bottom right cell scrolls the screen (automatic margins
    // without the newline glitch).
    bool lastCellScrolls = false;
    int colours = 0;
    int pairs = 0;
    // cup as a template, when it has that form and the template gives what
    // terminfo gives (tried on positions all over a large window).
    std::optional<CursorTemplate> cursorTemplate;
    // setaf (`foreground`) or setab of `colour`: formatted by terminfo the
    // first time it is asked for and kept, for the first `kKeptColours`
    // colours asked for on each side (a screen uses 16 foregrounds and 8
    // backgrounds at most); a colour beyond them is formatted every time.
    std::string colourSequence(bool foreground, int colour) const;
    // The sequences formatted so far, in the order first asked for; short
    // enough to need no allocation of their own.
    static constexpr std::size_t kKeptColours = 16;
    struct KeptColour {
        int colour = -1;
        std::string sequence;
    };
    struct KeptColours {
        std::array<KeptColour, kKeptColours> entries{};
        std::size_t count = 0;
    };
    mutable KeptColours foregrounds, backgrounds;
    // Read from the loaded terminal description.
    static TerminalCapabilities fromTerminfo();
    // What gives the terminal back: mouse reports off, Alt as it was,
    // attributes, colours, cursor, keypad and the screen it had before.
    std::string resetSequence() const;
};

class TerminalOutput {
public:
    TerminalOutput(int fd, TerminalCapabilities caps, ColourDepth depth);

    const TerminalCapabilities& capabilities() const { return caps_; }

    // From 0. Formatted by the description's template, or by terminfo once
    // for each position where it has none.
    void moveTo(int row, int column);
    // The colours and attributes of `look` for the characters that follow.
    // A look that shows only its background keeps whatever foreground and
    // (outside reverse) boldness the terminal has.
    void setLook(const CellLook& look);
    // The terminal's own colours, no attributes.
    void plainLook();
    // `count` times the character at the cursor, which moves on as far
    // (`toLastColumn`: the run reaches the last column, after which the
    // cursor's column is the terminal's affair). Long runs go out as one
    // character and a repeat where the terminal can repeat.
    void put(char32_t glyph, int count = 1, bool toLastColumn = false);
    void text(const std::string& utf8);
    void clearScreen();
    void cursorVisible(bool visible);
    // Sends a capability string as it is.
    void send(const std::string& sequence) { buffer_ += sequence; }
    // Forgets what the terminal shows and how it is set (after a suspension,
    // or whatever else may have written to it).
    void forget();

    // While an update waits for the terminal and `wakeFd` becomes readable,
    // `interrupt()` says whether to give the rest up.
    void interruptWith(int wakeFd, std::function<bool()> interrupt);

    // Writes what was built. False when the terminal is gone. An update
    // given up halfway leaves `interrupted()` true until the next flush,
    // and the terminal's state unknown.
    bool flush();
    bool interrupted() const { return interrupted_; }
    // Writes what was built within `limitMs` and gives up the rest, with
    // whatever output is still queued for the terminal (for giving the
    // terminal back: never waits for a terminal that nobody reads). The
    // queue is thrown away first when the last update was given up. False
    // when not all of it was written.
    bool flushWithin(int limitMs);
    bool pending() const { return !buffer_.empty(); }

    // The terminal's state as tracked: cursor, colours, attributes and the
    // cursor's visibility. An update built from the same state and the same
    // screen is the same bytes, which leave the same state behind: those
    // bytes may be sent again as they are (`replay`).
    struct State {
        int row, column, foreground, background, bold, reverse, cursorShown;
        bool operator==(const State&) const = default;
    };
    State state() const { return {row_, column_, foreground_, background_, bold_, reverse_, cursorShown_}; }
    // What was built for the next write so far, and the bytes built since.
    std::size_t built() const { return buffer_.size(); }
    std::string_view builtSince(std::size_t from) const { return std::string_view(buffer_).substr(from); }
    // Bytes once built from the state they were built from, and the state
    // they left.
    void replay(std::string_view bytes, const State& after) {
        buffer_ += bytes;
        row_ = after.row, column_ = after.column;
        foreground_ = after.foreground, background_ = after.background;
        bold_ = after.bold, reverse_ = after.reverse;
        cursorShown_ = after.cursorShown;
    }

private:
    static constexpr int kUnknown = -2;
    static constexpr int kDefault = -1;


    int fd_;
    TerminalCapabilities caps_;
    // The movements terminfo formatted, by row and column, where cup has no
    // template.
    std::unordered_map<int, std::string> movements_;
    ColourDepth depth_;
    std::string buffer_;
    int wakeFd_ = -1;
    std::function<bool()> interrupt_;
    bool interrupted_ = false;
    int row_ = kUnknown, column_ = kUnknown;
    int foreground_ = kUnknown, background_ = kUnknown;
    int bold_ = kUnknown, reverse_ = kUnknown;  // 0, 1 or unknown
    int concealed_ = kUnknown;
    int cursorShown_ = kUnknown;
};

}  // namespace mk
