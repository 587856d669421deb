#include "terminal/screen_renderer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>


namespace mk {
namespace {

std::vector<std::string> wrapWords(const std::string& text, int columns) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        std::string word = text.substr(i, j - i);
        i = j + 1;
        while (static_cast<int>(word.size()) > columns) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        if (line.empty())
            line = word;
        else if (static_cast<int>(line.size() + 1 + word.size()) <= columns)
            line += " " + word;
        else
            lines.push_back(line), line = word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Whether `bits` has at most `n` bits set (std::popcount is a call into the
// compiler's run-time library where the processor's instruction is not
// assumed).
bool atMostBits(std::uint32_t bits, int n) {
    for (int k = 0; k < n && bits != 0; ++k) bits &= bits - 1;
    return bits == 0;
}

}  // namespace

std::vector<std::string> sizeNoticeLines(int columns, int rows) {
    if (columns <= 0 || rows <= 0) return {};
    const std::vector<std::string> reason = wrapWords("Het venster is te klein voor het spel.", columns);
    const std::vector<std::string> request =
        wrapWords("Vergroot het venster tot minstens 80 x 25 tekens; nu is het " +
                      std::to_string(columns) + " x " + std::to_string(rows) + ".",
                  columns);
    std::vector<std::string> lines = reason;
    lines.insert(lines.end(), request.begin(), request.end());
    if (static_cast<int>(lines.size()) <= rows) return lines;
    // No room for both: what to do matters more than why.
    lines = request;
    if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

[[gnu::hot]] bool ScreenRenderer::sameCells(const Replay& r, std::uint32_t stretches, const DisplayMemory& memory,
                               const DisplayMemory& shown) {
    std::size_t at = 0;
    for (std::uint32_t left = stretches; left != 0; left &= left - 1) {
        const auto first = static_cast<std::size_t>(std::countr_zero(left) * Console::kStretchCells);
        constexpr std::size_t kBytes = Console::kStretchCells * sizeof(Cell);
        if (std::memcmp(&r.to[at], &memory[first], kBytes) != 0 ||
            std::memcmp(&r.from[at], &shown[first], kBytes) != 0)
            return false;
        at += Console::kStretchCells;
    }
    return true;
}

ScreenRenderer::ScreenRenderer(TerminalOutput& output, ColourDepth depth, bool canHideCursor)
    : out_(output), depth_(depth), canHideCursor_(canHideCursor) {
    // Room for a whole screen's draws at once: the first screen then
    // grows no vector step by step (a copy and fresh pages at every
    // doubling).
    draws_.reserve(kCells);
}

ScreenPlacement ScreenRenderer::placement() const {
    return {rows_, columns_, shown_.width > 0 ? shown_.width : 0};
}

void ScreenRenderer::invalidate() {
    shown_.width = 0;
    replayCount_ = 0;
    out_.forget();
}

[[gnu::hot]] std::optional<std::chrono::nanoseconds> ScreenRenderer::nextChange(
    std::chrono::nanoseconds sinceStart) const {
    if (blinkingStretches_ == 0) return std::nullopt;
    return (sinceStart / kBlinkPhase + 1) * kBlinkPhase;
}

bool ScreenRenderer::send() {
    const bool sent = out_.flush();
    // Given up halfway: what the terminal shows is not known.
    if (out_.interrupted()) invalidate();
    return sent;
}

void ScreenRenderer::draw(const std::vector<CellDraw>& draws) {
    // Terminal columns one by one, so that runs of one character in one
    // look (a row of shades, a line, blanks) go out together; the runs are
    // found as the columns go by, with nothing set aside for them.
    // A concealed character where the terminal cannot conceal is a blank.
    const bool conceals = !out_.capabilities().invis.empty();
    // Field by field: the run's test for every column, cheaper than the
    // comparison of the whole looks as memory.
    auto sameLook = [](const CellLook& a, const CellLook& b) {
        if (a.background != b.background || a.reverse != b.reverse) return false;
        if (showsOnlyBackground(a) && showsOnlyBackground(b)) return true;
        return a.glyphs[0] == b.glyphs[0] && a.glyphs[1] == b.glyphs[1] && a.width == b.width &&
               a.foreground == b.foreground && a.bold == b.bold && a.concealed == b.concealed;
    };
    int runRow = 0, runColumn = 0, count = 0;  // count 0: no run yet
    char32_t runGlyph = U' ';
    const CellLook* runLook = nullptr;
    auto sendRun = [&] {
        int n = count;
        const int end = runColumn + count;  // one after the run
        // Where writing the bottom right cell would scroll the screen, it
        // is left as the clearing made it.
        if (runRow == kRows - 1 && end == kScreenColumns && out_.capabilities().lastCellScrolls) --n;
        if (n > 0) {
            out_.moveTo(runRow, runColumn);
            out_.setLook(*runLook);
            out_.put(runGlyph, n, end == kScreenColumns);
        }
    };
    for (const CellDraw& d : draws) {
        for (int k = 0; k < d.look.width; ++k) {
            const int column = d.column + k;
            const char32_t glyph = d.look.concealed && !conceals ? U' ' : d.look.glyphs[static_cast<std::size_t>(k)];
            if (count > 0 && d.row == runRow && column == runColumn + count && glyph == runGlyph &&
                sameLook(d.look, *runLook)) {
                ++count;
                continue;
            }
            if (count > 0) sendRun();
            runRow = d.row;
            runColumn = column;
            runGlyph = glyph;
            runLook = &d.look;
            count = 1;
        }
    }
    if (count > 0) sendRun();
}

void ScreenRenderer::drawNotice(int rows, int columns) {
    out_.plainLook();
    out_.clearScreen();
    const std::vector<std::string> lines = sizeNoticeLines(columns, rows);
    const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
    for (int i = 0; i < static_cast<int>(lines.size()) && top + i < rows; ++i) {
        const int left = std::max(0, (columns - static_cast<int>(lines[i].size())) / 2);
        out_.moveTo(top + i, left);
        out_.text(lines[i]);
    }
    out_.cursorVisible(false);
    if (!canHideCursor_) out_.moveTo(rows - 1, 0);
    noticeShown_ = true;
    noticeRows_ = rows;
    noticeColumns_ = columns;
}

[[gnu::hot]] bool ScreenRenderer::present(const Console& console, int rows, int columns,
                             std::chrono::nanoseconds sinceStart) {
    rows_ = rows;
    columns_ = columns;
    if (!screenFits(rows, columns)) {
        if (!noticeShown_ || shown_.width == 0 || noticeRows_ != rows || noticeColumns_ != columns)
            drawNotice(rows, columns);
        shown_.width = -1;  // the game's screen is gone
        blinkingStretches_ = 0;
        return send();
    }
    noticeShown_ = false;
    const int w = console.width();
    const bool blinkOn = blinkVisible(sinceStart);
    const bool doubleWidth = w == 40;
    if (shown_.width != w) {
        // Afresh: everything is drawn over a cleared screen.
        out_.plainLook();
        out_.clearScreen();
    }
    // Only the stretches of memory that moved since the last update are
    // compared, and those with blinking cells when the phase changes;
    // nothing at all when neither.
    const Console::StretchVersions& versions = console.stretchVersions();
    const bool fresh = shown_.width != w;
    std::uint32_t stretches = 0;
    if (fresh) {
        stretches = kAllStretches;
    } else if (keepReplays_ && versions == seen_ && blinkOn == shown_.blinkOn) {
        // Nothing moved: at most the cursor, and when it stays where it is
        // (the terminal's state as the last update left it), nothing at all.
        const bool cursorVisible = console.cursorVisible();
        if (!out_.pending() && out_.state() == lastState_ && cursorVisible == lastCursorVisible_ &&
            (!cursorVisible || (console.cursorRow() == lastCursorRow_ && console.cursorColumn() == lastCursorColumn_)))
            return true;
    } else {
        for (int i = 0; i < Console::kStretches; ++i)
            if (versions[static_cast<std::size_t>(i)] != seen_[static_cast<std::size_t>(i)]) stretches |= 1u << i;
        if (blinkOn != shown_.blinkOn) stretches |= blinkingStretches_;
    }
    // An update of a few stretches that went out before, from the same
    // cells to the same cells, from the same terminal state with the cursor
    // in the same place (the blinking frame's redraws, the blink's phases):
    // sent again as it went out.
    const TerminalOutput::State before = out_.state();
    const bool cursorVisible = console.cursorVisible();
    const int cursorRow = console.cursorRow(), cursorColumn = console.cursorColumn();
    const DisplayMemory& memory = console.memory();
    const unsigned zones = console.pressZonesGeneration();
    const bool canConceal = !out_.capabilities().invis.empty();
    const bool waits = !console.pressZones().zones.empty();
    // Where the quiet blink draws, its state goes with the update; not
    // across a new declaration, which it answers all over the screen.
    const bool quiet = QuietBlink::engaged(depth_, canConceal);
    const bool replayable = keepReplays_ && !fresh && stretches != 0 &&
                            atMostBits(stretches, static_cast<int>(kReplayStretches)) &&
                            (!quiet || quiet_.keepsTo(zones));
    if (replayable) {
        for (std::size_t k = 0; k < replayCount_; ++k) {
            const Replay& r = replays_[k];
            if (r.stretches != stretches || r.blinkOn != blinkOn || r.shownBlinkOn != shown_.blinkOn ||
                r.width != w || r.before != before || r.cursorVisible != cursorVisible ||
                (cursorVisible && (r.cursorRow != cursorRow || r.cursorColumn != cursorColumn)) ||
                !sameCells(r, stretches, memory, shown_.cells) ||
                (quiet && (r.zones != zones || r.waits != waits || !quiet_.same(stretches, r.quietFrom.data()))))
                continue;
            out_.replay(r.bytes, r.after);
            if (quiet) quiet_.restore(stretches, r.quietTo.data());
            for (std::uint32_t left = stretches; left != 0; left &= left - 1) {
                const auto first = static_cast<std::size_t>(std::countr_zero(left) * Console::kStretchCells);
                std::memcpy(&shown_.cells[first], &memory[first], Console::kStretchCells * sizeof(Cell));
            }
            blinkingStretches_ = (blinkingStretches_ & ~stretches) | r.blinking;
            shown_.blinkOn = blinkOn;
            seen_ = versions;
            lastState_ = r.after;
            lastCursorVisible_ = cursorVisible;
            lastCursorRow_ = cursorRow;
            lastCursorColumn_ = cursorColumn;
            return send();
        }
    }
    Replay* record = nullptr;
    if (replayable) {
        record = &replays_[replayCount_ < kReplays ? replayCount_++ : nextReplay_++ % kReplays];
        record->stretches = stretches;
        record->blinkOn = blinkOn;
        record->shownBlinkOn = shown_.blinkOn;
        record->width = w;
        record->before = before;
        record->cursorVisible = cursorVisible;
        record->cursorRow = cursorRow;
        record->cursorColumn = cursorColumn;
        record->from.clear();
        record->to.clear();
        for (std::uint32_t left = stretches; left != 0; left &= left - 1) {
            const auto first = static_cast<std::ptrdiff_t>(std::countr_zero(left) * Console::kStretchCells);
            record->from.insert(record->from.end(), shown_.cells.begin() + first,
                                shown_.cells.begin() + first + Console::kStretchCells);
            record->to.insert(record->to.end(), memory.begin() + first, memory.begin() + first + Console::kStretchCells);
        }
        record->zones = zones;
        record->waits = waits;
        record->quietFrom.clear();
        record->quietTo.clear();
        if (quiet) quiet_.save(stretches, record->quietFrom);
    }
    const std::size_t builtBefore = out_.built();
    std::vector<CellDraw>& draws = draws_;
    if (stretches == 0)
        draws.clear();
    else
        planScreenUpdate(console.memory(), w, depth_, blinkOn, shown_, stretches, draws);
    quiet_.adjust(draws, console.memory(), w, depth_, shown_, zones, canConceal, waits);
    if (record && quiet) quiet_.save(stretches, record->quietTo);
    if (!draws.empty()) {
        // While drawing the cursor stays out of sight.
        out_.cursorVisible(false);
        draw(draws);
    }
    // What was compared is now as shown (a compared stretch without draws
    // was so already), and its blinking cells are known afresh.
    for (int i = 0; i < Console::kStretches; ++i) {
        if (!(stretches & (1u << i))) continue;
        const auto first = static_cast<std::size_t>(i * Console::kStretchCells);
        std::memcpy(&shown_.cells[first], &memory[first], Console::kStretchCells * sizeof(Cell));
    }
    if (stretches != 0) {
        blinkingStretches_ = (blinkingStretches_ & ~stretches) | blinkingStretches(memory, w, stretches);
    }
    shown_.width = w;
    shown_.blinkOn = blinkOn;
    seen_ = versions;

    if (console.cursorVisible()) {
        const int row = console.cursorRow() - 1;
        const int column = (std::min(console.cursorColumn(), w) - 1) * (doubleWidth ? 2 : 1);
        out_.moveTo(row, column);
        out_.cursorVisible(true);
    } else {
        out_.cursorVisible(false);
        // A terminal that cannot hide the cursor has it rest in the bottom
        // right corner, where it disturbs least; elsewhere it rests where a
        // screen reader and a braille display should find it.
        if (!canHideCursor_) {
            out_.moveTo(kRows - 1, kScreenColumns - 1);
        } else if (const auto rest = restingPlace(console.pressZones(), w, console.cursorRow(),
                                                  console.cursorColumn())) {
            out_.moveTo(rest->row - 1, (rest->column - 1) * (doubleWidth ? 2 : 1));
        }
    }
    lastState_ = out_.state();
    lastCursorVisible_ = console.cursorVisible();
    lastCursorRow_ = console.cursorRow();
    lastCursorColumn_ = console.cursorColumn();
    if (record) {
        record->after = lastState_;
        record->blinking = blinkingStretches_ & stretches;
        record->bytes.assign(out_.builtSince(builtBefore));
    }
    return send();
}

}  // namespace mk
