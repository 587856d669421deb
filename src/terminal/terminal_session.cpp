#include "terminal/terminal_session.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/key_decoder.hpp"
#include "terminal/terminal_console.hpp"
#include "terminal/terminfo_probe.hpp"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace mk {
namespace {

// The capability's text without its delay padding ("$<5>").
std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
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

bool hasUtf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Characters come out as UTF-8 whatever the environment says. Only the
// character type is taken from the environment: the numbers the program
// prints keep their decimal point.
void chooseUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    if (hasUtf8Codeset()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && hasUtf8Codeset()) return;
}

// The terminal description's key capabilities and the library's codes for
// them, which the key decoder turns into the program's keys.
struct ListedKey {
    const char* capability;
    int code;
};
std::vector<std::pair<std::string, Key>> keysOfDescription() {
    const ListedKey listed[] = {
        {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN},  {"kcub1", KEY_LEFT}, {"kcuf1", KEY_RIGHT},
        {"khome", KEY_HOME}, {"kend", KEY_END},    {"kpp", KEY_PPAGE},  {"knp", KEY_NPAGE},
        {"kich1", KEY_IC},   {"kdch1", KEY_DC},    {"kent", KEY_ENTER}, {"ka1", KEY_A1},
        {"ka3", KEY_A3},     {"kc1", KEY_C1},      {"kc3", KEY_C3},     {"kfnd", KEY_FIND},
        {"kslt", KEY_SELECT}, {"kf1", KEY_F(1)},   {"kf2", KEY_F(2)},   {"kf3", KEY_F(3)},
        {"kf4", KEY_F(4)},   {"kf5", KEY_F(5)},    {"kf6", KEY_F(6)},   {"kf7", KEY_F(7)},
        {"kf8", KEY_F(8)},   {"kf9", KEY_F(9)},    {"kf10", KEY_F(10)},
    };
    std::vector<std::pair<std::string, Key>> keys;
    for (const ListedKey& k : listed) {
        const std::string sequence = capability(k.capability);
        // Single bytes (a Backspace of ^H or DEL) are plain characters.
        if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
        Key key = decodeTerminalInput({true, static_cast<std::uint32_t>(k.code)});
        if (!key.empty()) keys.emplace_back(sequence, key);
    }
    return keys;
}

// What puts the terminal back in its ordinary state: attributes, colours,
// cursor, keypad mode and the screen it had before.
std::string resetSequence() {
    return capability("sgr0") + capability("op") + capability("cnorm") + capability("rmkx") +
           capability("rmcup");
}

}  // namespace

// ------------------------------------------------------------ the library

struct TerminalSession::Screen {
    SCREEN* screen = nullptr;
    ~Screen() {
        if (!screen) return;
        endwin();
        delscreen(screen);
    }
};

TerminalSession::TerminalSession() {
    chooseUtf8Locale();
    haveSavedModes_ = tcgetattr(STDIN_FILENO, &savedModes_) == 0;
    // The size comes from the terminal; a LINES or COLUMNS left in the
    // environment by a shell would otherwise win until the first resize.
    unsetenv("LINES");
    unsetenv("COLUMNS");

    // An unknown terminal type falls back to a basic one; a known type that
    // cannot move the cursor (dumb, a printing terminal) cannot show the
    // game at all.
    std::vector<std::string> names;
    if (const char* term = std::getenv("TERM"); term && *term) names.emplace_back(term);
    for (const char* basic : {"xterm", "vt100"})
        if (std::find(names.begin(), names.end(), basic) == names.end()) names.emplace_back(basic);
    screen_ = std::make_unique<Screen>();
    for (const std::string& name : names) {
        if (!terminalTypeKnown(name.c_str(), STDOUT_FILENO)) continue;
        SCREEN* screen = newterm(name.c_str(), stdout, stdin);
        if (!screen) continue;
        set_term(screen);
        screen_->screen = screen;
        break;
    }
    if (!screen_->screen || capability("cup").empty())
        throw TerminalUnavailable("dit terminaltype kan het scherm niet tekenen");

    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);  // the cursor keys and the keypad in application mode
    leaveok(stdscr, TRUE);
    canHideCursor_ = curs_set(0) != ERR;
    // Ctrl+S and Ctrl+Q are keys, not flow control, while the game runs.
    struct termios modes {};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    listedKeys_ = keysOfDescription();
    // Until it has once given the terminal back and taken it again, the
    // library flushes its output after every cursor movement: one screen
    // update would reach the terminal as a handful of small writes (every
    // blink of the frame about five). Giving it back now, before anything
    // is drawn, puts it in its running state; the first update takes the
    // terminal again, and from then on each update goes out in one write.
    endwin();

    const char* noColour = std::getenv("NO_COLOR");
    const bool colourRefused = noColour && *noColour;
    if (!colourRefused && has_colors()) start_color();
    depth_ = colourRefused || !has_colors() ? ColourDepth::monochrome
                                            : chooseColourDepth(COLORS, COLOR_PAIRS, false);

    // The way back for the crash handlers.
    armCrashRestore(STDOUT_FILENO, STDIN_FILENO, resetSequence(),
                    haveSavedModes_ ? &savedModes_ : nullptr, hiddenStderr_.saved());
    active_ = true;
}

TerminalSession::~TerminalSession() { close(); }

void TerminalSession::close() {
    if (!active_) return;
    active_ = false;
    disarmCrashRestore();
    // Leave a blank screen in the terminal's own colours (seen on terminals
    // without an alternate screen), the cursor visible, then the modes.
    wattrset(stdscr, A_NORMAL);
    wbkgdset(stdscr, ' ');
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    curs_set(1);
    endwin();
    delscreen(screen_->screen);
    screen_->screen = nullptr;
    // Keys typed but not read would otherwise go to the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    if (haveSavedModes_) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes_);
}

void TerminalSession::suspend() {
    endwin();
    disarmCrashRestore();
    signals_.suspendProcess();
    armCrashRestore(STDOUT_FILENO, STDIN_FILENO, resetSequence(),
                    haveSavedModes_ ? &savedModes_ : nullptr, hiddenStderr_.saved());
}

void TerminalSession::updateSize() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
}

}  // namespace mk
