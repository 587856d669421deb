/*
 * Keeps one terminal description loaded in ncurses' global `cur_term` and answers capability
 * queries from it. A successful load has to come before the lookups, which carry no handle and
 * read whatever is current. String results are copied with their padding marks removed.
 */
#include "terminal/terminfo.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <term.h>

namespace mk::terminfo {
namespace {

// tigetstr returns null for a capability the type lacks and (char*)-1 for a name that is no string
// capability.
bool present(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

// "ab$<5>c" gives "abc"; a "$<" with no closing '>' stays as ordinary text.
std::string withoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

}  // namespace

bool load(const char* name, int fd, int* cause) {
    unload();
    int error = 0;
    // Cleared so that an error left by an earlier call is not taken for this one's.
    errno = 0;
    if (setupterm(name, fd, &error) == 0) return true;  // OK
    if (!cause) return false;
    // Not read for want of a descriptor or of memory, rather than not known.
    auto lacking = [](int e) { return e == EMFILE || e == ENFILE || e == ENOMEM; };
    if (lacking(errno)) {
        *cause = errno;
        return false;
    }
    // errno may not tell the shortage, so opening a file that needs no terminfo shows whether
    // descriptors or memory are lacking now. Otherwise `cause` stays untouched.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0)
        ::close(probe);
    else if (lacking(errno))
        *cause = errno;
    return false;
}

void unload() {
    // set_curterm hands back the old description and leaves `cur_term` null, so a second unload
    // does nothing.
    if (cur_term) del_curterm(set_curterm(nullptr));
}

std::string text(const char* capability) {
    const char* s = tigetstr(capability);
    return present(s) ? withoutPadding(s) : std::string();
}

std::string with(const char* capability, int a, int b) {
    const char* s = tigetstr(capability);
    if (!present(s)) return {};
    const char* filled = tiparm(s, a, b);
    return filled ? withoutPadding(filled) : std::string();
}

int number(const char* capability) {
    // Both negative answers, absent and not numeric, become -1.
    const int n = tigetnum(capability);
    return n >= 0 ? n : -1;
}

bool flag(const char* capability) { return tigetflag(capability) > 0; }

}  // namespace mk::terminfo
