#include "terminal/screen_renderer.hpp"

#include <algorithm>
#include <string>
#include <vector>

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace mk {
namespace {

constexpr int kScreenColumns = 80;  // terminal columns, on both widths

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

ScreenRenderer::ScreenRenderer(ColourDepth depth, bool canHideCursor)
    : depth_(depth), canHideCursor_(canHideCursor) {}

void ScreenRenderer::invalidate() {
    shown_.width = 0;
    shownCursor_ = -1;
}

std::optional<std::chrono::nanoseconds> ScreenRenderer::nextChange(
    std::chrono::nanoseconds sinceStart) const {
    if (!blinkingCells_) return std::nullopt;
    return (sinceStart / kBlinkPhase + 1) * kBlinkPhase;
}

void ScreenRenderer::draw(const CellDraw& d) {
    attr_t attrs = A_NORMAL;
    if (d.look.bold) attrs |= A_BOLD;
    if (d.look.reverse) attrs |= A_REVERSE;
    const short pair = depth_ == ColourDepth::monochrome
                           ? 0
                           : pairs_.pairFor(d.look.foreground, d.look.background);
    for (int k = 0; k < d.look.width; ++k) {
        wchar_t text[2] = {static_cast<wchar_t>(d.look.glyphs[k]), L'\0'};
        cchar_t cell;
        setcchar(&cell, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, d.row, d.column + k, &cell);
    }
}

void ScreenRenderer::parkCursor() {
    leaveok(stdscr, FALSE);
    wmove(stdscr, LINES - 1, COLS - 1);
}

void ScreenRenderer::drawNotice() {
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    const std::vector<std::string> lines = sizeNoticeLines(COLS, LINES);
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (int i = 0; i < static_cast<int>(lines.size()) && top + i < LINES; ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
        mvwaddnstr(stdscr, top + i, left, lines[i].c_str(), COLS - left);
    }
    curs_set(0);
    if (canHideCursor_)
        leaveok(stdscr, TRUE);
    else
        parkCursor();
    shownCursor_ = -1;
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    noticeShown_ = true;
    noticeRows_ = LINES;
    noticeColumns_ = COLS;
}

void ScreenRenderer::present(const Console& console, std::chrono::nanoseconds sinceStart) {
    if (LINES < kRows || COLS < kScreenColumns) {
        if (!noticeShown_ || shown_.width == 0 || noticeRows_ != LINES || noticeColumns_ != COLS)
            drawNotice();
        shown_.width = -1;  // the game's screen is gone
        blinkingCells_ = false;
        return;
    }
    noticeShown_ = false;
    const int w = console.width();
    const bool blinkOn = blinkVisible(sinceStart);
    const bool doubleWidth = w == 40;
    const int cursorState = console.cursorVisible() ? 1 : 0;
    const int cursorRow = console.cursorRow() - 1;
    const int cursorColumn = (std::min(console.cursorColumn(), w) - 1) * (doubleWidth ? 2 : 1);
    const bool fresh = shown_.width != w;

    const std::vector<CellDraw> draws =
        planScreenUpdate(console.memory(), w, depth_, blinkOn, shown_);
    bool changed = !draws.empty();
    if (fresh) {
        wattrset(stdscr, A_NORMAL);
        werase(stdscr);
        clearok(curscr, TRUE);
        changed = true;
    }
    for (const CellDraw& d : draws) draw(d);
    shown_.cells = console.memory();
    shown_.width = w;
    shown_.blinkOn = blinkOn;
    blinkingCells_ = hasBlinkingCells(console.memory(), w);

    if (cursorState != shownCursor_) {
        curs_set(cursorState);
        if (cursorState || canHideCursor_) leaveok(stdscr, cursorState ? FALSE : TRUE);
        shownCursor_ = cursorState;
        changed = true;
    }
    if (cursorState) {
        if (changed || cursorRow != cursorRow_ || cursorColumn != cursorColumn_) {
            wmove(stdscr, cursorRow, cursorColumn);
            cursorRow_ = cursorRow;
            cursorColumn_ = cursorColumn;
            changed = true;
        }
    } else if (changed && !canHideCursor_) {
        parkCursor();
    }
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

}  // namespace mk
