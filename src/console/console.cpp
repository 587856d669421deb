/*
 * Keeps a text screen in memory as cells of one character and one colour attribute, and changes it
 * through a cursor and the current colours. Text goes in through write, which wraps, scrolls and
 * marks changed cells with touch or touchAll. Positions, colours, widths and tones are checked
 * first; a bad value is reported through fail together with its call site, and the call then
 * changes nothing. The press zones are held here too, with a counter that tells when they change.
 */
#include "console/console.hpp"

#include "console/rounding.hpp"

#include <cmath>
#include <cstring>
#include <ostream>

namespace mk {

// The kind of key is tested before its code, so an extended key with code 72 reads "ext 72" and
// not "H".
std::string describe(Key key) {
    if (key.none()) return "none";
    const unsigned code = key.code();
    if (key.isExtended()) return "ext " + std::to_string(code);
    if (key.isPick()) return "pick " + std::to_string(code);
    if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
    static const char digits[] = "0123456789abcdef";
    // Two hex digits, high half first: code 27 gives \x1b.
    return std::string{'\\', 'x', digits[code >> 4], digits[code & 15]};
}

std::ostream& operator<<(std::ostream& out, Key key) { return out << describe(key); }

// Foreground 16 to 31 is colour 0 to 15 with blinking. For 31 on 4 the parts are 0x80, 0x40 and
// 0x0F, together 0xCF.
std::uint8_t makeAttribute(int foreground, int background) {
    int fg = foreground & 0x0F;
    int blink = (foreground & 0x10) ? 0x80 : 0;
    int bg = (background & 0x07) << 4;
    return static_cast<std::uint8_t>(blink | bg | fg);
}

int failurePlace(const Here& where) {
    // FNV-1a of the file's base name, folded to 0..999, times 10000, plus the
    // line: the same call site gives the same number in every build.
    const char* name = where.file;
    // Dropping the directories keeps the number independent of where the sources are built.
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    std::uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 16777619u;
    }
    return static_cast<int>(h % 1000) * 10000 + static_cast<int>(where.line % 10000);
}

// This returns to its caller, with or without a handler, so each check must leave its own function
// after calling it.
void Console::fail(int code, const Here& here) const {
    if (failureHandler_) failureHandler_(code, failurePlace(here));
}

bool Console::inRange(int row, int column) const {
    return row >= 1 && row <= kRows && column >= 1 && column <= width_;
}

void Console::setTextMode(int width, Here here) {
    if (width != 40 && width != 80) return fail(failure::kIllegalFunctionCall, here);
    // Asking for the current width keeps the screen, colours and cursor as they are.
    if (width == width_) return;
    width_ = width;
    foreground_ = 7;
    background_ = 0;
    // Rows are width_ cells long, so old contents would land in the wrong places after a change of
    // width. Attribute 0x07 matches the colours just set, 7 on 0.
    memory_.fill(Cell{' ', 0x07});
    touchAll();
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

[[gnu::hot]] void Console::setColours(int foreground, int background, Here here) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 255)
        return fail(failure::kIllegalFunctionCall, here);
    foreground_ = foreground;
    // Backgrounds up to 255 are accepted but only the low three bits count: 12 becomes 4.
    background_ = background & 0x07;
}

void Console::clearScreen() {
    Cell blank{' ', currentAttribute()};
    for (int i = 0; i < kRows * width_; ++i) memory_[i] = blank;
    touchAll();
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

[[gnu::hot]] void Console::moveCursor(int row, int column, Here here) {
    if (!inRange(row, column)) return fail(failure::kIllegalFunctionCall, here);
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Console::newLine() {
    cursorColumn_ = 1;
    if (cursorRow_ < kRows) {
        ++cursorRow_;
        return;
    }
    // Scroll the visible screen up by one row.
    const int visible = kRows * width_;
    // Copying upwards in index order reads each cell before it is overwritten. The cursor stays on
    // the last row, now blank in the current colours.
    for (int i = 0; i + width_ < visible; ++i) memory_[i] = memory_[i + width_];
    for (int i = visible - width_; i < visible; ++i) memory_[i] = Cell{' ', currentAttribute()};
    touchAll();
}

[[gnu::hot]] void Console::write(std::string_view text) {
    const std::uint8_t attr = currentAttribute();
    for (char c : text) {
        if (c == '\n') {
            newLine();
            continue;
        }
        // The column may stand at width_ + 1 here, and the wrap happens only now. A line break
        // after a full row therefore moves down one row, not two.
        if (cursorColumn_ > width_) newLine();
        const int cell = index(cursorRow_, cursorColumn_);
        memory_[cell] = Cell{static_cast<std::uint8_t>(c), attr};
        touch(cell);
        ++cursorColumn_;
        // The cursor waits after the last column until the next character
        // (or line break) needs the next row, so a text ending in column
        // 80 does not scroll the screen.
    }
}

[[gnu::hot]] void Console::writeAt(int row, int column, std::string_view text, Here here) {
    // Checked here as well as in moveCursor, because a refused move alone would let the text be
    // written at the old cursor position.
    if (!inRange(row, column)) return fail(failure::kIllegalFunctionCall, here);
    moveCursor(row, column, here);
    write(text);
}

std::uint8_t Console::readCharacter(int row, int column, Here here) const {
    if (!inRange(row, column)) {
        fail(failure::kIllegalFunctionCall, here);
        return 0;
    }
    return memory_[index(row, column)].ch;
}

std::uint8_t Console::readAttribute(int row, int column, Here here) const {
    if (!inRange(row, column)) {
        fail(failure::kIllegalFunctionCall, here);
        return 0;
    }
    return memory_[index(row, column)].attr;
}

std::uint8_t Console::peekMonochromeMemory() const {
    return monochrome_ ? memory_[0].ch : strayMonochromeByte_;
}

// Reads and discards keys until readKey hands back an empty one.
void Console::drainKeys() {
    while (!readKey().empty()) {
    }
}

void Console::tone(double hz, double ticks, Here here) {
    if (hz < 37 || hz > 32767 || ticks < 0 || ticks > 65535)
        return fail(failure::kIllegalFunctionCall, here);
    queueTone(hz, ticks);
}

}  // namespace mk

namespace mk {

void Console::declarePressZones(PressZones zones) {
    // An equal set leaves the generation alone, so a new number means that the zones really
    // differ.
    if (zones == pressZones_) return;
    pressZones_ = std::move(zones);
    ++pressZonesGeneration_;
}

}  // namespace mk
