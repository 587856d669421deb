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
    if (width != 40) width = 80;
    for (int r = 0; r < kRows; ++r) {
        const Cell* row = memory.data() + r * width;
        int end = width;
        while (end > 0 && blank(row[end - 1].ch)) --end;
        // The row made in place, then taken as a whole (on the page a
        // string that grows costs a call into the browser each time).
        char text[80 * 3];  // code page 437 has no character past three bytes
        char* out = text;
        for (int c = 0; c < end; ++c) {
            if (blank(row[c].ch))
                *out++ = ' ';
            else
                out = putUtf8(out, cp437ToUnicode(row[c].ch));
        }
        rows[r].assign(text, out);
    }
    return rows;
}

}  // namespace mk::web
