// The one door to the machine: screen, keyboard, speaker and clock.
//
// The screen is kept as PC text display memory: 2000 cells of a character
// byte (code page 437) and an attribute byte (foreground in the low four
// bits, background in bits 4-6, blink in bit 7). On the 40-column screen the
// first 1000 cells are visible and the other 1000 are kept but not shown, as
// on the PC. All drawing goes through this memory; an implementation only
// decides how the memory reaches the user and where keys, time and sound come
// from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"
#include "console/rounding.hpp"

namespace mk {

inline constexpr int kRows = 25;
inline constexpr int kCells = 2000;
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;

// Clock ticks of the PC timer: 1193182 / 65536 per second.
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;
// round(seconds x 18.20648): 0.05 s is one tick, 0.25 s five, 0.5 s nine.
// Inline, so that a pause of a constant length is its ticks already when
// compiled (no sum with constants from read-only data at each pause).
constexpr long ticksForSeconds(double seconds) { return static_cast<long>(roundHalfAway(seconds * 18.20648)); }

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};
using DisplayMemory = std::array<Cell, kCells>;

// The attribute byte for a foreground 0..31 (16..31 blinking) on a background
// (only its low three bits count).
std::uint8_t makeAttribute(int foreground, int background);

// Failure codes reported through the failure trap.
namespace failure {
inline constexpr int kIllegalFunctionCall = 5;  // an argument outside its range
inline constexpr int kCorruptStrings = 242;     // string storage found corrupt
}  // namespace failure

// The place of a calling step: its source file and line, filled in at the
// call site when used as a default argument.
struct Here {
    const char* file;
    unsigned line;
    static constexpr Here current(const char* file = __builtin_FILE(),
                                  unsigned line = __builtin_LINE()) {
        return {file, line};
    }
};

// Identifies the step that failed: a stable number made from the calling
// source file and line.
int failurePlace(const Here& where);

// Thrown when the program must end now: the terminal went away, a signal
// asked to stop, or the failure trap met corrupt string storage. main()
// catches it, restores the terminal and exits with `status`.
struct ProgramTerminated {
    int status = 0;
};

// ---- presses: what the waiting screen says a press on its cells means ----
// (console/press_zones.hpp has the helpers.)

struct PressZone {
    // The top-left cell (1-based) and the size in cells of the area a press
    // may hit. A zone of width 0 has no place on the screen: it is only a
    // soft key (the board's arrows and Enter).
    int row = 1;
    int column = 1;
    int width = 0;
    int height = 1;
    // The keys a press stands for, in order (or the pick of a place).
    std::vector<Key> keys;
    // A short Dutch label (UTF-8), for a soft key and for a screen reader.
    std::string label;
    // Offered as a soft key where the screen's cells are too small to hit
    // (a phone); the board's cells are not, its arrows and Enter are.
    bool softKey = true;
    // One of the name field's cells: a press there also asks for a keyboard
    // to type with.
    bool typing = false;
    // Where the screen's selection stands (the board's frame): the place a
    // front end may rest its cursor.
    bool selected = false;

    bool contains(int r, int c) const {
        return width > 0 && r >= row && r < row + height && c >= column && c < column + width;
    }
    bool operator==(const PressZone&) const = default;
};

// What the waiting screen declares.
struct PressZones {
    // Searched in order: the first that contains the press wins.
    std::vector<PressZone> zones;
    // What a screen reader says once this wait has begun (UTF-8): the menu
    // or question, the frame's cell, the round's result. Empty: nothing new.
    std::string spoken;
    // What a screen reader hears when the player asks for the whole picture
    // (B on the board): whose turn it is, the nine cells row by row, the
    // round and the score (UTF-8). Empty where the screen has no summary.
    std::string overview;
    // While the name field waits: its text (UTF-8, trailing blanks dropped)
    // and the cursor's place in it (0-based), for a front end to mirror in an
    // edit box or read back after an edit. `fieldCaret` is -1 elsewhere.
    std::string fieldText;
    int fieldCaret = -1;
    // Whether Escape does something here (leaves the screen, or asks
    // whether to): a front end offers it as a soft key only then.
    bool escapeActs = true;

    bool empty() const { return zones.empty() && spoken.empty() && overview.empty(); }
    bool operator==(const PressZones&) const = default;
};

class Console {
public:
    using FailureHandler = std::function<void(int code, int place)>;

    virtual ~Console() = default;

    // ---- display memory (the same on every implementation) ----
    // Width 80 or 40. Changing it clears all 2000 cells and sets 7 on 0;
    // asking for the width in force does nothing.
    void setTextMode(int width, Here here = Here::current());
    int width() const { return width_; }

    void setColours(int foreground, int background, Here here = Here::current());
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    std::uint8_t currentAttribute() const { return makeAttribute(foreground_, background_); }

    // Every visible cell a blank in the current colours; cursor to 1,1.
    void clearScreen();
    void moveCursor(int row, int column, Here here = Here::current());
    void showCursor() { cursorVisible_ = true; }
    void hideCursor() { cursorVisible_ = false; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorVisible() const { return cursorVisible_; }

    // Writes code page 437 text at the cursor in the current colours. A
    // "\n" moves to column 1 of the next row (scrolling on row 25); text that
    // runs past the last column continues on the next row.
    void write(std::string_view text);
    // moveCursor followed by write.
    void writeAt(int row, int column, std::string_view text, Here here = Here::current());

    std::uint8_t readCharacter(int row, int column, Here here = Here::current()) const;
    std::uint8_t readAttribute(int row, int column, Here here = Here::current()) const;
    // The whole display memory, visible or not, in screen order.
    void copyScreenOut(DisplayMemory& out) const { out = memory_; }
    void copyScreenIn(const DisplayMemory& in) {
        memory_ = in;
        touchAll();
    }
    const DisplayMemory& memory() const { return memory_; }
    // The display memory as 25 stretches of 80 cells, each with a count that
    // goes up whenever a cell in it may have changed: a front end that keeps
    // the counts it last showed compares only the stretches that moved.
    static constexpr int kStretchCells = 80;
    static constexpr int kStretches = kCells / kStretchCells;
    using StretchVersions = std::array<std::uint32_t, kStretches>;
    const StretchVersions& stretchVersions() const { return versions_; }

    // The colour or monochrome display, fixed when the console is made.
    bool monochrome() const { return monochrome_; }
    // The byte at offset 0 of segment 0xB000: the first character of the
    // screen on a monochrome display; on a colour display there is no memory
    // there and the byte reads as `strayMonochromeByte` (0 unless set).
    std::uint8_t peekMonochromeMemory() const;
    void setStrayMonochromeByte(std::uint8_t b) { strayMonochromeByte_ = b; }

    // ---- presses ----
    // What the screen that waits says a press stands for; nothing while no
    // screen waits for a press. The generation changes whenever the
    // declaration does, so a front end can tell a new screen from the same.
    void declarePressZones(PressZones zones);
    const PressZones& pressZones() const { return pressZones_; }
    unsigned pressZonesGeneration() const { return pressZonesGeneration_; }

    // ---- the failure trap ----
    // A failing operation calls the handler with its code and the place of
    // the calling step, and is skipped. Without a handler (before start-up
    // has installed the trap) failures are silently skipped.
    void setFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

    // ---- keyboard, speaker, clock (per implementation) ----
    // Reads one key without waiting; empty when none is waiting. Shows the
    // display memory first.
    virtual Key readKey() = 0;
    // The poll of a loop that waits for a key: a key that is waiting is
    // returned at once. Otherwise a console on a real machine sleeps until a
    // key comes and returns only with one (waking meanwhile only to show a
    // blink or to answer a signal or a resize); the headless console
    // advances its clock by one tick and may return nothing. A loop that
    // polls must not count on time passing between polls.
    virtual Key pollKey() = 0;
    // Reads keys until none is waiting and throws them away.
    void drainKeys();
    // Queues a tone of `hz` (at least 37; 30000 is a rest) for `ticks` clock
    // ticks. Returns at once unless 32 tones are queued, then waits for room.
    void tone(double hz, double ticks, Here here = Here::current());
    // Waits round(seconds x 18.20648) clock ticks, showing the screen.
    void pause(double seconds) { waitTicks(ticksForSeconds(seconds)); }
    virtual void waitTicks(long ticks) = 0;
    // Ticks counted since the console was made.
    virtual long now() const = 0;
    // Seconds since midnight.
    virtual double timeOfDay() const = 0;
    // Silences the speaker and empties the tone queue, what plays and what
    // is queued; the program goes on.
    virtual void stopSound() = 0;
    // The program's end: any sound stops; the screen stays in text mode.
    // Called once, when the game has returned.
    virtual void endOfProgram() = 0;

protected:
    explicit Console(bool monochrome) : monochrome_(monochrome) {}
    virtual void queueTone(double hz, double ticks) = 0;

    DisplayMemory memory_{};

private:
    void touch(int cell) { ++versions_[static_cast<std::size_t>(cell / kStretchCells)]; }
    void touchAll() {
        for (std::uint32_t& v : versions_) ++v;
    }
    int index(int row, int column) const { return (row - 1) * width_ + (column - 1); }
    bool inRange(int row, int column) const;
    void newLine();
    void fail(int code, const Here& here) const;

    bool monochrome_;
    StretchVersions versions_{};
    int width_ = 80;
    int foreground_ = 7;
    int background_ = 0;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = true;
    std::uint8_t strayMonochromeByte_ = 0;
    FailureHandler failureHandler_;
    PressZones pressZones_;
    unsigned pressZonesGeneration_ = 0;
};

}  // namespace mk
