#include "terminal/terminal_session.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/error_text.hpp"
#include "terminal/key_capabilities.hpp"
#include "terminal/keypad_mode.hpp"
#include "terminal/terminal_console.hpp"
#include "terminal/terminfo.hpp"

namespace mk {

// The key capabilities of the terminal description that the key decoder
// takes, with the keys they stand for. The keypad's corners (ka1, ka3, kc1,
// kc3) are left out: in application mode the keypad sends them for its
// digits, which the game reads as digits.
std::vector<std::pair<std::string, Key>> keysOfDescription() {
    static constexpr const char* listed[] = {
        "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kpp", "knp", "kich1", "kdch1", "kent",
        "kfnd",  "kslt",  "kf1",   "kf2",   "kf3",   "kf4",  "kf5", "kf6", "kf7",   "kf8",   "kf9",
        "kf10",
    };
    std::vector<std::pair<std::string, Key>> keys;
    for (const char* capability : listed) {
        const std::string sequence = terminfo::text(capability);
        // Single bytes (a Backspace of ^H or DEL) are plain characters.
        if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
        const Key key = keyForCapability(capability);
        if (!key.none()) keys.emplace_back(sequence, key);
    }
    return keys;
}

void beginGameScreen(TerminalOutput& out) {
    const TerminalCapabilities& caps = out.capabilities();
    out.forget();
    out.send(caps.smcup);
    out.send(keyModesWithNumericKeypad(caps.smkx));  // the keypad stays numeric
    out.send(caps.mouseOn);
    out.send(caps.altEscapeOn);
    out.cursorVisible(false);
}

void endGameScreen(TerminalOutput& out) {
    out.plainLook();
    out.clearScreen();
    out.send(out.capabilities().resetSequence());
}

TerminalSession::Description::~Description() {
    if (loaded) terminfo::unload();
}

TerminalSession::SavedModes::~SavedModes() {
    if (!saved || !changed) return;
    const TerminalStopsHeld fromTheBackgroundToo;
    // Keys typed but not read would otherwise go to the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

TerminalSession::TerminalSession() {
    savedModes_.saved = tcgetattr(STDIN_FILENO, &savedModes_.modes) == 0;

    // An unknown terminal type falls back to a basic one; a known type that
    // cannot move the cursor (dumb, a printing terminal) cannot show the
    // game at all.
    std::vector<std::string> names;
    if (const char* term = std::getenv("TERM"); term && *term) names.emplace_back(term);
    for (const char* basic : {"xterm", "vt100"})
        if (std::find(names.begin(), names.end(), basic) == names.end()) names.emplace_back(basic);
    int unreadable = 0;  // why a description could not be read, when it could not
    for (const std::string& name : names) {
        if (terminfo::load(name.c_str(), STDOUT_FILENO, &unreadable)) {
            description_.loaded = true;
            break;
        }
        if (unreadable != 0)
            throw TerminalUnavailable("de beschrijving van het terminaltype kan niet worden gelezen: " +
                                      systemErrorText(unreadable));
    }
    if (description_.loaded) caps_ = TerminalCapabilities::fromTerminfo();
    if (!description_.loaded || caps_.cup.empty() || caps_.clear.empty())
        throw TerminalCannotDraw("dit terminaltype kan het scherm niet tekenen");
    canHideCursor_ = !caps_.civis.empty();
    listedKeys_ = keysOfDescription();

    const char* noColour = std::getenv("NO_COLOR");
    const bool colourRefused = noColour && *noColour;
    depth_ = colourRefused || !caps_.hasColour
                 ? ColourDepth::monochrome
                 : chooseColourDepth(caps_.colours, caps_.pairs, false);
    output_ = std::make_unique<TerminalOutput>(writer_.fd(), caps_, depth_);
    // An update waiting for the terminal gives up when the game must end
    // or stop; anything else waits, noted by the relay, until it is done.
    output_->interruptWith(signals_.wakeFd(), [this] {
        signals_.clearWake();
        return signals_.stopOrSuspendPending();
    });
    // The size comes from the terminal itself, never from a LINES or
    // COLUMNS that a shell left in the environment.
    updateSize();

    if (inForeground()) enterGameModes();
    active_ = true;
}

bool TerminalSession::inForeground() const { return inForegroundOf(STDIN_FILENO); }

void TerminalSession::hold() {
    if (!holding_) {
        updateSize();
        enterGameModes();
        return;
    }
    if (savedModes_.saved) {
        struct termios modes = gameModes();
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
}

bool TerminalSession::stopInBackground() const {
    // A signal to the process itself is acted on before kill returns: a
    // stop has happened and been continued by then, or never will.
    kill(0, SIGTTOU);
    return signals_.takeContinued();
}

bool TerminalSession::waitForSignal() const {
    // The terminal is watched only for going away (no events asked: poll
    // reports a hang-up anyway); reading it from the background would stop
    // the process.
    struct pollfd fds[2] = {{signals_.wakeFd(), POLLIN, 0}, {STDIN_FILENO, 0, 0}};
    while (poll(fds, 2, -1) < 0)
        if (errno != EINTR) return true;
    if (fds[0].revents & POLLIN) signals_.clearWake();
    return !(fds[1].revents & (POLLHUP | POLLERR | POLLNVAL));
}

struct termios TerminalSession::gameModes() const {
    // Keys one by one without echo, Enter as CR, Ctrl+S and Ctrl+Q as keys
    // rather than flow control; Ctrl+C and Ctrl+Z stay signals.
    struct termios modes = savedModes_.modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

void TerminalSession::enterGameModes() {
    if (savedModes_.saved) {
        struct termios modes = gameModes();
        savedModes_.changed = true;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    holding_ = true;
    armCrashRestore(writer_.fd(), STDIN_FILENO, caps_.resetSequence(),
                    savedModes_.saved ? &savedModes_.modes : nullptr, hiddenStderr_.saved(),
                    writer_.sharedFd(), writer_.sharedFlags());
    TerminalOutput& out = *output_;
    beginGameScreen(out);
    out.flush();
}

void TerminalSession::leaveGameModes() {
    if (!holding_) return;
    holding_ = false;
    disarmCrashRestore();
    const TerminalStopsHeld fromTheBackgroundToo;
    // Leave a blank screen in the terminal's own colours (seen on terminals
    // without an alternate screen), the cursor visible, then the modes. A
    // terminal that takes none of it in a moment is not read by anyone:
    // the output is given up, the modes need none.
    TerminalOutput& out = *output_;
    endGameScreen(out);
    out.flushWithin(kGiveBackMs);
    out.forget();
    if (savedModes_.saved) {
        tcflush(STDIN_FILENO, TCIFLUSH);
        tcsetattr(STDIN_FILENO, TCSANOW, &savedModes_.modes);
        savedModes_.changed = false;
    }
}

TerminalSession::~TerminalSession() { close(); }

void TerminalSession::close() {
    if (!active_) return;
    active_ = false;
    leaveGameModes();
    writer_.close();
}

void TerminalSession::suspend() {
    leaveGameModes();
    signals_.suspendProcess();
}

void TerminalSession::updateSize() {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        columns_ = ws.ws_col;
    } else {
        // Not told: what the description says, else the PC's screen.
        rows_ = std::max(terminfo::number("lines"), 0);
        columns_ = std::max(terminfo::number("cols"), 0);
        if (rows_ == 0 || columns_ == 0) rows_ = 25, columns_ = 80;
    }
}

}  // namespace mk
