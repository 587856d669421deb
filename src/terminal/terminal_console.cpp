#include "terminal/terminal_console.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/cell_look.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminfo_probe.hpp"
#include "sound/tone_player.hpp"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace mk {
namespace {

// ------------------------------------------------------------------ signals
//
// Handlers only note what happened and wake the sleeping console through a
// pipe; the console acts on the notes at its next pause or poll. Crashes are
// the exception: there the terminal is put back with async-signal-safe
// writes and the signal is raised again.

volatile sig_atomic_t gStopSignal = 0;  // SIGINT, SIGTERM or SIGHUP received
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gSuspendAsked = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gTerminalActive = 0;
int gWakeRead = -1;
int gWakeWrite = -1;

// What the crash handlers need to give the terminal back.
int gOutputFd = STDOUT_FILENO;
int gSavedStderr = -1;  // the terminal's standard error while it is hidden
struct termios gSavedModes;
bool gHaveSavedModes = false;
char gResetSequence[512];
std::size_t gResetLength = 0;

void wake() {
    if (gWakeWrite < 0) return;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(gWakeWrite, &byte, 1);
    errno = saved;
}

extern "C" void onStopSignal(int sig) {
    if (gStopSignal == 0) gStopSignal = sig;
    wake();
}
extern "C" void onResize(int) {
    gResized = 1;
    wake();
}
extern "C" void onSuspend(int) {
    gSuspendAsked = 1;
    wake();
}
extern "C" void onContinue(int) {
    gContinued = 1;
    wake();
}

// Async-signal-safe: the reset sequence, the saved terminal modes and the
// saved standard error.
void restoreAfterCrash() {
    if (!gTerminalActive) return;
    gTerminalActive = 0;
    std::size_t done = 0;
    while (done < gResetLength) {
        ssize_t n = write(gOutputFd, gResetSequence + done, gResetLength - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (gHaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
    if (gSavedStderr >= 0) dup2(gSavedStderr, STDERR_FILENO);
}

extern "C" void onFatalSignal(int sig) {
    restoreAfterCrash();
    signal(sig, SIG_DFL);
    raise(sig);
}

void onTerminate() {
    restoreAfterCrash();
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            std::fprintf(stderr, "molvelderskampioentje: onverwachte fout: %s\n", x.what());
        } catch (...) {
            std::fprintf(stderr, "molvelderskampioentje: onverwachte fout\n");
        }
    }
    std::abort();
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

struct SavedAction {
    int sig;
    struct sigaction action;
};

void install(int sig, void (*handler)(int), int flags, std::vector<SavedAction>& saved) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the program was started with ignored (nohup, a background
    // job) stays ignored.
    if (old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    saved.push_back({sig, old});
}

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

constexpr int kScreenColumns = 80;  // terminal columns, on both widths
static_assert(sizeof(Cell) == 2, "display memory is compared byte for byte");

}  // namespace

// ------------------------------------------------------------------ session

struct TerminalConsole::Session {
    SCREEN* screen = nullptr;
    bool active = false;
    ColourDepth depth = ColourDepth::monochrome;
    std::vector<SavedAction> savedActions;
    std::terminate_handler previousTerminate = nullptr;

    std::unordered_map<int, short> pairs;  // foreground * 256 + background
    short nextPair = 1;

    // What the terminal shows now.
    DisplayMemory shown{};
    int shownWidth = 0;
    bool shownBlinkOn = true;
    bool fullRedraw = true;
    bool noticeShown = false;
    int noticeRows = 0, noticeColumns = 0;
    bool blinkingCells = false;
    int shownCursor = -1;  // -1 unknown, 0 hidden, 1 shown
    int cursorRow = -1, cursorColumn = -1;
    bool terminalGone = false;

    short pairFor(short foreground, short background);
    void draw(int row, int column, const CellLook& look);
    void drawNotice();
    void close();
};

short TerminalConsole::Session::pairFor(short foreground, short background) {
    const int key = foreground * 256 + background;
    if (auto it = pairs.find(key); it != pairs.end()) return it->second;
    if (nextPair < COLOR_PAIRS && nextPair < 0x7FFF) {
        const short pair = nextPair++;
        init_pair(pair, foreground, background);
        pairs.emplace(key, pair);
        return pair;
    }
    // Out of pairs (a terminal with very few): keep at least the background.
    for (const auto& [k, pair] : pairs)
        if (k % 256 == background) return pair;
    return 1;
}

void TerminalConsole::Session::draw(int row, int column, const CellLook& look) {
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    const short pair =
        depth == ColourDepth::monochrome ? 0 : pairFor(look.foreground, look.background);
    for (int k = 0; k < look.width; ++k) {
        wchar_t text[2] = {static_cast<wchar_t>(look.glyphs[k]), L'\0'};
        cchar_t cell;
        setcchar(&cell, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, column + k, &cell);
    }
}

void TerminalConsole::Session::drawNotice() {
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    std::vector<std::string> lines = wrapWords("Het venster is te klein voor het spel.", COLS);
    for (const std::string& l :
         wrapWords("Vergroot het venster tot minstens 80 x 25 tekens; nu is het " +
                       std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
                   COLS))
        lines.push_back(l);
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (int i = 0; i < static_cast<int>(lines.size()) && top + i < LINES; ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
        mvwaddnstr(stdscr, top + i, left, lines[i].c_str(), COLS - left);
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    shownCursor = -1;
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    noticeShown = true;
    noticeRows = LINES;
    noticeColumns = COLS;
}

void TerminalConsole::Session::close() {
    if (!active) return;
    active = false;
    gTerminalActive = 0;
    // Leave a blank screen in the terminal's own colours (seen on terminals
    // without an alternate screen), the cursor visible, then the modes.
    wattrset(stdscr, A_NORMAL);
    wbkgdset(stdscr, ' ');
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    curs_set(1);
    endwin();
    delscreen(screen);
    screen = nullptr;
    if (gHaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
    for (auto it = savedActions.rbegin(); it != savedActions.rend(); ++it)
        sigaction(it->sig, &it->action, nullptr);
    savedActions.clear();
    std::set_terminate(previousTerminate);
    if (gSavedStderr >= 0) {
        dup2(gSavedStderr, STDERR_FILENO);
        ::close(gSavedStderr);
        gSavedStderr = -1;
    }
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = gWakeWrite = -1;
}

std::unique_ptr<TerminalConsole::Session> TerminalConsole::openSession() {
    auto session = std::make_unique<TerminalConsole::Session>();
    chooseUtf8Locale();
    gStopSignal = 0;
    gResized = 0;
    gSuspendAsked = 0;
    gContinued = 0;

    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw TerminalUnavailable(std::string("geen pijp voor signalen: ") + std::strerror(errno));
    gWakeRead = wake[0];
    gWakeWrite = wake[1];

    gOutputFd = fileno(stdout);
    gHaveSavedModes = tcgetattr(STDIN_FILENO, &gSavedModes) == 0;

    // Handlers go in before the terminal library starts, so that it leaves
    // these signals to the program.
    for (int sig : kStopSignals) install(sig, onStopSignal, 0, session->savedActions);
    install(SIGWINCH, onResize, 0, session->savedActions);
    install(SIGTSTP, onSuspend, 0, session->savedActions);
    install(SIGCONT, onContinue, 0, session->savedActions);
    for (int sig : kFatalSignals)
        install(sig, onFatalSignal, SA_RESETHAND | SA_NODEFER, session->savedActions);

    // An unknown (or unusable) terminal type falls back to a basic one.
    std::vector<std::string> names;
    if (const char* term = std::getenv("TERM"); term && *term) names.emplace_back(term);
    for (const char* basic : {"xterm", "vt100"})
        if (std::find(names.begin(), names.end(), basic) == names.end()) names.emplace_back(basic);
    for (const std::string& name : names) {
        if (!terminalTypeKnown(name.c_str(), gOutputFd)) continue;
        SCREEN* screen = newterm(name.c_str(), stdout, stdin);
        if (!screen) continue;
        set_term(screen);
        if (!capability("cup").empty()) {
            session->screen = screen;
            break;
        }
        endwin();
        delscreen(screen);
    }
    if (!session->screen) {
        for (auto& saved : session->savedActions) sigaction(saved.sig, &saved.action, nullptr);
        ::close(gWakeRead);
        ::close(gWakeWrite);
        gWakeRead = gWakeWrite = -1;
        throw TerminalUnavailable("dit terminaltype kan het scherm niet tekenen");
    }

    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    leaveok(stdscr, TRUE);
    curs_set(0);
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
    session->depth = colourRefused || !has_colors()
                         ? ColourDepth::monochrome
                         : chooseColourDepth(COLORS, COLOR_PAIRS, false);

    // The way back for the crash handlers.
    std::string reset = capability("sgr0") + capability("op") + capability("cnorm") +
                        capability("rmkx") + capability("rmcup");
    gResetLength = std::min(reset.size(), sizeof gResetSequence);
    std::memcpy(gResetSequence, reset.data(), gResetLength);
    session->previousTerminate = std::set_terminate(onTerminate);

    // Whatever a library writes to standard error would land in the middle
    // of the screen: while the game runs it goes nowhere.
    if (isatty(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            gSavedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            if (gSavedStderr >= 0) dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }

    session->active = true;
    gTerminalActive = 1;
    return session;
}

// ------------------------------------------------------------------ console

TerminalConsole::TerminalConsole() : TerminalConsole(openSession()) {}

TerminalConsole::TerminalConsole(std::unique_ptr<Session> session)
    : Console(session->depth == ColourDepth::monochrome),
      session_(std::move(session)),
      origin_(Clock::now()) {
    tones_ = makeTonePlayer();
}

TerminalConsole::~TerminalConsole() {
    if (tones_) tones_->stop();
    restoreTerminal();
}

ColourDepth TerminalConsole::colourDepth() const { return session_->depth; }

void TerminalConsole::restoreTerminal() { session_->close(); }

void TerminalConsole::endOfProgram() {
    if (tones_) tones_->stop();
}

void TerminalConsole::queueTone(double hz, double ticks) { tones_->play(hz, ticks); }

long TerminalConsole::now() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_).count();
    return static_cast<long>(static_cast<__int128>(elapsed) * 1193182 / 65536'000'000'000LL);
}

TerminalConsole::Clock::time_point TerminalConsole::startOfTick(long tick) const {
    // The first nanosecond at which now() reads `tick`.
    const __int128 ns = (static_cast<__int128>(tick) * 65536'000'000'000LL + 1193181) / 1193182;
    return origin_ + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::nanoseconds(static_cast<long long>(ns)));
}

double TerminalConsole::timeOfDay() const {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

void TerminalConsole::service() {
    Session& s = *session_;
    if (!s.active) return;
    if (gStopSignal) throw ProgramTerminated{128 + gStopSignal};
    if (s.terminalGone) throw ProgramTerminated{128 + SIGHUP};
    if (gSuspendAsked) {
        gSuspendAsked = 0;
        // Give the terminal back, stop, and take it again on resuming.
        endwin();
        gTerminalActive = 0;
        struct sigaction dfl {}, mine {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGTSTP, &dfl, &mine);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(SIGTSTP);
        sigaction(SIGTSTP, &mine, nullptr);
        gTerminalActive = 1;
        gContinued = 1;
        gResized = 1;  // the window may have changed meanwhile
    }
    if (gContinued) {
        gContinued = 0;
        s.fullRedraw = true;
        s.shownCursor = -1;
    }
    if (gResized) {
        gResized = 0;
        struct winsize ws {};
        if (ioctl(gOutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(ws.ws_row, ws.ws_col);
        s.fullRedraw = true;
    }
}

void TerminalConsole::present() {
    Session& s = *session_;
    if (!s.active) return;
    if (LINES < kRows || COLS < kScreenColumns) {
        if (!s.noticeShown || s.fullRedraw || s.noticeRows != LINES || s.noticeColumns != COLS)
            s.drawNotice();
        s.fullRedraw = false;
        s.blinkingCells = false;
        return;
    }
    const int w = width();
    if (s.noticeShown || w != s.shownWidth) s.fullRedraw = true;
    s.noticeShown = false;
    const bool blinkOn = blinkVisible(Clock::now() - origin_);
    const bool doubleWidth = w == 40;
    const int cursorState = cursorVisible() ? 1 : 0;
    // Nothing to do at all (the usual case while a loop polls for a key).
    if (!s.fullRedraw && !(s.blinkingCells && blinkOn != s.shownBlinkOn) &&
        cursorState == s.shownCursor &&
        (cursorState == 0 || (cursorRow() - 1 == s.cursorRow &&
                              (std::min(cursorColumn(), w) - 1) * (doubleWidth ? 2 : 1) ==
                                  s.cursorColumn)) &&
        std::memcmp(memory_.data(), s.shown.data(), sizeof(Cell) * kRows * w) == 0)
        return;
    bool changed = false;
    if (s.fullRedraw) {
        wattrset(stdscr, A_NORMAL);
        werase(stdscr);
        clearok(curscr, TRUE);
        changed = true;
    }
    bool blinking = false;
    for (int i = 0; i < kRows * w; ++i) {
        const Cell cell = memory_[i];
        const bool blinks = (cell.attr & 0x80) != 0;
        blinking = blinking || blinks;
        if (!s.fullRedraw && cell == s.shown[i] && !(blinks && blinkOn != s.shownBlinkOn))
            continue;
        const CellLook look = lookOfCell(cell, s.depth, doubleWidth, blinkOn);
        s.draw(i / w, (i % w) * look.width, look);
        s.shown[i] = cell;
        changed = true;
    }
    s.blinkingCells = blinking;
    s.shownBlinkOn = blinkOn;
    s.shownWidth = w;
    s.fullRedraw = false;

    const int visible = cursorState;
    if (visible != s.shownCursor) {
        curs_set(visible);
        leaveok(stdscr, visible ? FALSE : TRUE);
        s.shownCursor = visible;
        changed = true;
    }
    if (visible) {
        const int row = cursorRow() - 1;
        const int column = (std::min(cursorColumn(), w) - 1) * (doubleWidth ? 2 : 1);
        if (changed || row != s.cursorRow || column != s.cursorColumn) {
            wmove(stdscr, row, column);
            s.cursorRow = row;
            s.cursorColumn = column;
            changed = true;
        }
    }
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

bool TerminalConsole::sleepUntil(Clock::time_point deadline, bool forInput) {
    Session& s = *session_;
    Clock::time_point wakeAt = deadline;
    if (s.blinkingCells) {
        const auto since = Clock::now() - origin_;
        const auto nextPhase = (since / kBlinkPhase + 1) * kBlinkPhase;
        wakeAt = std::min(wakeAt, origin_ + std::chrono::duration_cast<Clock::duration>(nextPhase));
    }
    const auto remaining = wakeAt - Clock::now();
    int timeout = 0;
    if (remaining > Clock::duration::zero())
        timeout = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(remaining).count());
    // Standard input is watched for a hang-up even when keys are not wanted;
    // keys typed meanwhile wait in the terminal until they are read.
    struct pollfd fds[2] = {{gWakeRead, POLLIN, 0},
                            {STDIN_FILENO, static_cast<short>(forInput ? POLLIN : 0), 0}};
    const int n = poll(fds, 2, timeout);
    if (n <= 0) return false;
    if (fds[0].revents & POLLIN) {
        char buffer[64];
        while (read(gWakeRead, buffer, sizeof buffer) > 0) {
        }
    }
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        s.terminalGone = true;
        return false;
    }
    if (fds[1].revents & POLLIN) {
        // Readable with nothing to read: the terminal has gone away.
        int waiting = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) {
            s.terminalGone = true;
            return false;
        }
        return true;
    }
    return false;
}

Key TerminalConsole::readKey() {
    service();
    present();
    if (!session_->active) return {};
    // Reads that stand for nothing are dropped; a burst of them (a paste of
    // characters code page 437 lacks) is read through in one go.
    for (int reads = 0; reads < 256; ++reads) {
        wint_t ch = 0;
        const int result = wget_wch(stdscr, &ch);
        if (result == ERR) return {};
        // KEY_RESIZE, which the library queues after every resize, is
        // dropped with the other key codes: the window-size signal has
        // already brought the redraw.
        Key key = decodeTerminalInput({result == KEY_CODE_YES, static_cast<std::uint32_t>(ch)});
        if (!key.empty()) return key;
    }
    return {};
}

Key TerminalConsole::pollKey() {
    Key key = readKey();
    if (!key.empty()) return key;
    const long next = now() + 1;
    for (;;) {
        const bool input = sleepUntil(startOfTick(next), true);
        service();
        present();
        if (input || now() >= next) break;
    }
    return readKey();
}

void TerminalConsole::waitTicks(long ticks) {
    service();
    present();
    if (ticks <= 0) return;
    const long target = now() + ticks;
    while (now() < target) {
        sleepUntil(startOfTick(target), false);
        service();
        present();
    }
}

}  // namespace mk
