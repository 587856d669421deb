// The terminal description's cursor movement (cup) made once into a
// template: what comes before the first number, the number, what comes
// between, the other number, what comes after. Most descriptions have that
// form (ESC [ %i %p1 %d ; %p2 %d H); one that has not (characters made with
// %c, arithmetic, conditions) gets no template and is formatted by terminfo
// itself, once per position. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mk {

struct CursorTemplate {
    std::string prefix, middle, suffix;
    // The column's number comes first (%p2 before %p1).
    bool columnFirst = false;
    // Added to both numbers (%i: rows and columns counted from 1).
    int offset = 0;

    // Appends the movement to (`row`, `column`), both from 0.
    void append(std::string& out, int row, int column) const;
    bool operator==(const CursorTemplate&) const = default;
};

// The template of a cup string as terminfo holds it (delay padding "$<..>"
// is left out, as the program sends none); none when the string has any
// other form than literal bytes, %%, %i and each of %p1%d and %p2%d once.
std::optional<CursorTemplate> compileCursorTemplate(std::string_view cup);

}  // namespace mk
