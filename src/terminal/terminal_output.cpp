/*
 * Builds terminal output in one buffer and sends it on a flush. Cursor moves, looks and cursor
 * visibility are compared with the tracked state; only a difference is appended, and the state is
 * updated at once, as if the bytes had already arrived. That makes the tracking true only while
 * the buffer reaches the terminal whole and in order, so an interrupted `flush` forgets it. The
 * capabilities are read first, but colours and movements may still be formatted by terminfo later,
 * so the description has to stay loaded.
 */
#include "terminal/terminal_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "console/cp437.hpp"
#include "posix/terminal_writer.hpp"
#include "terminal/terminfo.hpp"

namespace mk {

namespace {

// The template of the loaded description's cup, if it agrees with terminfo
// everywhere it is tried.
std::optional<CursorTemplate> verifiedCursorTemplate(const std::string& cup) {
    std::optional<CursorTemplate> t = compileCursorTemplate(cup);
    if (!t) return std::nullopt;
    static constexpr int kSamples[][2] = {{0, 0},  {0, 79},  {24, 0},   {24, 79},  {9, 10},
                                          {12, 5}, {99, 99}, {100, 300}, {299, 999}, {7, 123}};
    // The samples mix one, two and three digits and unequal rows and columns, so swapped
    // parameters or a wrong offset from zero show up. One mismatch rejects the template, and
    // `moveTo` then asks terminfo instead.
    for (const auto& [row, column] : kSamples) {
        std::string mine;
        t->append(mine, row, column);
        if (mine != terminfo::with("cup", row, column)) return std::nullopt;
    }
    return t;
}

}  // namespace

TerminalCapabilities TerminalCapabilities::fromTerminfo() {
    TerminalCapabilities c;
    c.clear = terminfo::text("clear");
    c.cup = terminfo::text("cup");
    c.sgr0 = terminfo::text("sgr0");
    c.op = terminfo::text("op");
    c.bold = terminfo::text("bold");
    c.rev = terminfo::text("rev");
    c.invis = terminfo::text("invis");
    c.civis = terminfo::text("civis");
    c.cnorm = terminfo::text("cnorm");
    c.smcup = terminfo::text("smcup");
    c.rmcup = terminfo::text("rmcup");
    c.smkx = terminfo::text("smkx");
    c.rmkx = terminfo::text("rmkx");
    c.mouseOn = "\x1b[?1000h\x1b[?1006h";
    c.mouseOff = "\x1b[?1006l\x1b[?1000l";
    c.altEscapeOn = "\x1b[?1036s\x1b[?1036h";
    c.altEscapeOff = "\x1b[?1036r";
    c.colours = terminfo::number("colors");
    c.pairs = terminfo::number("pairs");
    c.hasColour = c.colours >= 8 && !terminfo::text("setaf").empty() &&
                  !terminfo::text("setab").empty();
    c.lastCellScrolls = terminfo::flag("am") && !terminfo::flag("xenl");
    // Five x's must come out as one x and a repeat of 4, the very form `put` writes by itself. A
    // terminal whose rep looks different counts as unable to repeat.
    c.repeats = terminfo::with("rep", 'x', 5) == "x\x1b[4b";
    c.cursorTemplate = verifiedCursorTemplate(c.cup);
    return c;
}

std::string TerminalCapabilities::colourSequence(bool foreground, int colour) const {
    const char* capability = foreground ? "setaf" : "setab";
    KeptColours& kept = foreground ? foregrounds : backgrounds;
    for (std::size_t i = 0; i < kept.count; ++i)
        if (kept.entries[i].colour == colour) return kept.entries[i].sequence;
    std::string sequence = terminfo::with(capability, colour);
    // A colour that is negative, beyond the terminal's range or above 255 is formatted but takes
    // no place in the table. Once the table is full, nothing is replaced.
    if (kept.count < kKeptColours && colour >= 0 && colour < std::min(colours, 256))
        kept.entries[kept.count++] = {colour, sequence};
    return sequence;
}

std::string TerminalCapabilities::resetSequence() const {
    return mouseOff + altEscapeOff + sgr0 + op + cnorm + rmkx + rmcup;
}

TerminalOutput::TerminalOutput(int fd, TerminalCapabilities caps, ColourDepth depth)
    : fd_(fd), caps_(std::move(caps)), depth_(depth) {}

void TerminalOutput::forget() {
    // `kUnknown` (-2) equals neither a real position or colour nor `kDefault` (-1), so the next
    // comparison fails and the setting is sent again.
    row_ = column_ = kUnknown;
    foreground_ = background_ = kUnknown;
    bold_ = reverse_ = kUnknown;
    concealed_ = kUnknown;
    cursorShown_ = kUnknown;
}

[[gnu::hot]] void TerminalOutput::moveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    if (caps_.cursorTemplate) {
        caps_.cursorTemplate->append(buffer_, row, column);
    } else {
        // Row and column share one key, distinct for columns from 0 to 65535: row 2, column 5
        // gives 131077.
        const int key = row * 65536 + column;
        auto at = movements_.find(key);
        if (at == movements_.end()) at = movements_.emplace(key, terminfo::with("cup", row, column)).first;
        buffer_ += at->second;
    }
    row_ = row;
    column_ = column;
}

void TerminalOutput::plainLook() {
    if (foreground_ == kDefault && background_ == kDefault && bold_ == 0 && reverse_ == 0 && concealed_ <= 0)
        return;
    buffer_ += caps_.sgr0;
    buffer_ += caps_.op;
    foreground_ = background_ = kDefault;
    bold_ = reverse_ = 0;
    concealed_ = 0;
}

void TerminalOutput::setLook(const CellLook& wanted) {
    CellLook look = wanted;
    const bool coloursKnown = depth_ == ColourDepth::monochrome || foreground_ != kUnknown;
    // A blank shows no foreground, so it adopts the current one and a run of spaces between
    // coloured words sends no needless change. The current values must be known before they can be
    // adopted; in monochrome no colours are sent, so only boldness matters.
    if (showsOnlyBackground(look) && bold_ != kUnknown && coloursKnown) {
        if (!look.reverse || depth_ != ColourDepth::monochrome) look.bold = bold_ == 1;
        look.foreground = static_cast<short>(foreground_);
    }
    const int bold = look.bold ? 1 : 0;
    const int reverse = look.reverse ? 1 : 0;
    // Attributes go off only through sgr0, which takes the colours with it.
    const int concealed = look.concealed && !caps_.invis.empty() ? 1 : 0;
    // Going from bold to plain on the same colours sends sgr0 and then both colours again. `bold_`
    // and `reverse_` become unknown together, so testing one covers both; past this point they are
    // 0 or 1, which the plain `!bold_` and `!reverse_` tests below rely on.
    if ((bold_ != 0 && !bold) || (reverse_ != 0 && !reverse) || bold_ == kUnknown ||
        (concealed_ > 0 && !concealed)) {
        buffer_ += caps_.sgr0;
        bold_ = reverse_ = 0;
        concealed_ = 0;
        foreground_ = background_ = kUnknown;
    }
    if (concealed && concealed_ <= 0) {
        buffer_ += caps_.invis;
        concealed_ = 1;
    }
    if (bold && !bold_) {
        buffer_ += caps_.bold;
        bold_ = 1;
    }
    if (reverse && !reverse_) {
        buffer_ += caps_.rev;
        reverse_ = 1;
    }
    if (depth_ == ColourDepth::monochrome) return;
    if (look.foreground != foreground_) {
        buffer_ += caps_.colourSequence(true, look.foreground);
        foreground_ = look.foreground;
    }
    if (look.background != background_) {
        buffer_ += caps_.colourSequence(false, look.background);
        background_ = look.background;
    }
}

void TerminalOutput::put(char32_t glyph, int count, bool toLastColumn) {
    if (count <= 0) return;
    const std::size_t before = buffer_.size();
    appendUtf8(buffer_, glyph);
    const std::size_t glyphBytes = buffer_.size() - before;
    if (count > 1) {
        // Four bytes hold the longest UTF-8 character. The copy is taken because appending may
        // move the buffer's storage.
        char glyphCopy[4];
        buffer_.copy(glyphCopy, glyphBytes, before);
        // ESC [ n b
        char repeat[16] = "\x1b[";
        char* end = std::to_chars(repeat + 2, repeat + sizeof repeat - 1, count - 1).ptr;
        *end++ = 'b';
        // The first character is already written, so the repeat counts the others and must be
        // shorter than writing them out. Five dashes are copied, since ESC [ 4 b is 4 bytes
        // against 4; six are repeated, 4 bytes against 5.
        const auto repeatBytes = static_cast<std::size_t>(end - repeat);
        // Only a plain ASCII character is repeated: tmux, for one, repeats
        // nothing else.
        if (caps_.repeats && glyph < 0x7F &&
            repeatBytes < glyphBytes * static_cast<std::size_t>(count - 1))
            buffer_.append(repeat, repeatBytes);
        else
            for (int k = 1; k < count; ++k) buffer_.append(glyphCopy, glyphBytes);
    }
    // Adding to an unknown column would give a believable but false one: -2 plus 5 is 3. Left
    // unknown, it makes the next `moveTo` send a full movement.
    if (toLastColumn || column_ < 0)
        column_ = kUnknown;
    else
        column_ += count;
}

void TerminalOutput::text(const std::string& utf8) {
    buffer_ += utf8;
    // The width of the text is not measured, so the column is unknown afterwards.
    column_ = kUnknown;
}

void TerminalOutput::clearScreen() {
    buffer_ += caps_.clear;
    // The clear capability also homes the cursor, so the position is known without a movement.
    row_ = column_ = 0;
}

[[gnu::hot]] void TerminalOutput::cursorVisible(bool visible) {
    const int shown = visible ? 1 : 0;
    if (shown == cursorShown_) return;
    buffer_ += visible ? caps_.cnorm : caps_.civis;
    cursorShown_ = shown;
}

void TerminalOutput::interruptWith(int wakeFd, std::function<bool()> interrupt) {
    wakeFd_ = wakeFd;
    interrupt_ = std::move(interrupt);
}

[[gnu::hot]] bool TerminalOutput::flush() {
    const WriteOutcome outcome = writeAll(fd_, buffer_, wakeFd_, interrupt_);
    // The buffer is emptied whatever the outcome: after an interruption the caller has to build
    // the update anew, not flush again.
    buffer_.clear();
    interrupted_ = outcome == WriteOutcome::interrupted;
    // Cut off anywhere, even inside a sequence.
    if (interrupted_) forget();
    return outcome != WriteOutcome::gone;
}

bool TerminalOutput::flushWithin(int limitMs) {
    // `interrupted_` is passed on before it is reset, since it decides whether output still queued
    // is thrown away first. The tracked state is not forgotten here, even when the write falls
    // short, so a caller that goes on using the terminal must call `forget` itself.
    const bool written = writeWithin(fd_, buffer_.data(), buffer_.size(), limitMs, interrupted_);
    buffer_.clear();
    interrupted_ = false;
    return written;
}

}  // namespace mk
