// A terminal's mouse report as the key decoder gives it, for tests.
#pragma once

#include "terminal/key_bytes.hpp"

namespace mk::test {

inline MouseReport mouse(MouseReport::Button button, int column, int row, bool release = false,
                         int modifiers = 0, bool motion = false) {
    MouseReport r;
    r.button = button;
    r.column = column;
    r.row = row;
    r.release = release;
    r.modifiers = modifiers;
    r.motion = motion;
    return r;
}

}  // namespace mk::test
