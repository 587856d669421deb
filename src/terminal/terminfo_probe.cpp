// Kept apart: term.h defines a macro for every capability name.
#include "terminal/terminfo_probe.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace mk {

bool terminalTypeKnown(const char* name, int fd) {
    // A screen opened for an unknown type leaks inside the library; the
    // plain terminfo lookup does not.
    int error = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(name, fd, &error) != OK) {
        set_curterm(previous);
        return false;
    }
    del_curterm(set_curterm(previous));
    return true;
}

}  // namespace mk
