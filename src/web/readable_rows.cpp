/*
 * Turns each screen row into UTF-8 by finding its last visible cell, then converting the cells
 * before that end one by one.
 */
#include "web/readable_rows.hpp"

#include "console/cp437.hpp"

namespace mk::web {
namespace {

bool drawingOnly(std::uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }
// 0 and 255 show as blanks.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF || drawingOnly(ch); }

}  // namespace

ReadableRows readableRows(const DisplayMemory& memory, int width) {
    ReadableRows rows;
    // Any width but 40 counts as 80, since it is also the row stride: at 40, row 2 starts at cell
    // 80.
    if (width != 40) width = 80;
    for (int r = 0; r < kRows; ++r) {
        const Cell* row = memory.data() + r * width;
        int end = width;
        while (end > 0 && blank(row[end - 1].ch)) --end;
        std::string& text = rows[r];
        for (int c = 0; c < end; ++c) {
            if (blank(row[c].ch))
                text += ' ';
            else
                appendUtf8(text, cp437ToUnicode(row[c].ch));
        }
    }
    return rows;
}

}  // namespace mk::web
