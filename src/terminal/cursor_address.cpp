/*
 * Scans a cursor-movement string once, from left to right, so that each later movement is plain
 * concatenation. Literal bytes go through a pointer that moves from prefix to middle to suffix as
 * the numbers are met, and any unsupported form ends the scan with no template.
 */
#include "terminal/cursor_address.hpp"

#include <charconv>

namespace mk {

namespace {

void appendNumber(std::string& out, int n) {
    // Twelve characters hold the longest int, -2147483648 with its 11, so the conversion cannot
    // run out of room.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

}  // namespace

void CursorTemplate::append(std::string& out, int row, int column) const {
    out += prefix;
    // With offset 1, row 4 and column 9 come out as 5 then 10, or 10 then 5 when columnFirst is
    // set.
    appendNumber(out, (columnFirst ? column : row) + offset);
    out += middle;
    appendNumber(out, (columnFirst ? row : column) + offset);
    out += suffix;
}

std::optional<CursorTemplate> compileCursorTemplate(std::string_view cup) {
    CursorTemplate t;
    std::string* part = &t.prefix;
    int numbers = 0;  // 0, 1 or 2 seen
    bool rowSeen = false;
    for (std::size_t i = 0; i < cup.size(); ++i) {
        const char c = cup[i];
        if (c == '$' && i + 1 < cup.size() && cup[i + 1] == '<') {
            const std::size_t close = cup.find('>', i);
            if (close == std::string_view::npos) return std::nullopt;
            i = close;
            continue;
        }
        if (c != '%') {
            *part += c;
            continue;
        }
        const std::string_view rest = cup.substr(i + 1);
        if (rest.starts_with("%")) {
            *part += '%';
            i += 1;
        } else if (rest.starts_with("i") && numbers == 0 && t.offset == 0) {
            // Taken once and only before the first number, because one offset serves both.
            t.offset = 1;
            i += 1;
        } else if ((rest.starts_with("p1%d") || rest.starts_with("p2%d")) && numbers < 2) {
            const bool row = rest[1] == '1';
            if (numbers == 1 && row == rowSeen) return std::nullopt;  // the same twice
            if (numbers == 0) t.columnFirst = !row;
            rowSeen = row;
            ++numbers;
            part = numbers == 1 ? &t.middle : &t.suffix;
            // Passes the four characters after the %; the loop's own step passes the % itself.
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    if (numbers != 2) return std::nullopt;
    return t;
}

}  // namespace mk
