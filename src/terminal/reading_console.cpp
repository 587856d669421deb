#include "terminal/reading_console.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "console/pc_clock.hpp"
#include "posix/time_of_day.hpp"
#include "sdl_module/lazy_tone_player.hpp"
#include "terminal/terminal_console.hpp"
#include "terminal/terminal_keyboard.hpp"
#include "terminal/terminal_wait.hpp"
#include "terminal/terminal_session.hpp"
#include "terminal/terminfo.hpp"

namespace mk {

ReadingConsole::ReadingConsole(const std::string& firstLine, TonePlayerLoader speaker)
    : HostConsole(false) {
    modesSaved_ = tcgetattr(STDIN_FILENO, &savedModes_) == 0;
    if (!modesSaved_) throw TerminalUnavailable("de invoer is geen terminal");
    // The description only for its keys; a type terminfo does not know
    // (or dumb, which lists none) leaves the sequences every terminal sends.
    if (const char* term = std::getenv("TERM"); term && *term && terminfo::load(term, STDOUT_FILENO))
        descriptionLoaded_ = true;
    keyboard_ = std::make_unique<TerminalKeyboard>(
        STDIN_FILENO, descriptionLoaded_ ? keysOfDescription() : std::vector<std::pair<std::string, Key>>{});
    keyboard_->onKey([this](Key key) { keyArrived(key); });
    utf8_ = localeIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    tones_ = makeLazyTonePlayer(std::move(speaker));
    active_ = true;
    setGameModes();
    if (!firstLine.empty()) say(firstLine);
}

ReadingConsole::~ReadingConsole() {
    if (tones_) tones_->stop();
    restoreTerminal();
    if (descriptionLoaded_) terminfo::unload();
}

void ReadingConsole::setGameModes() {
    // Keys one by one without echo, Enter as CR, Ctrl+S and Ctrl+Q as keys;
    // Ctrl+C and Ctrl+Z stay signals. Output is left as the terminal had it.
    struct termios modes = savedModes_;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    modesSet_ = true;
    armCrashRestore(writer_.fd(), STDIN_FILENO, "\r\n", &savedModes_, hiddenStderr_.saved(),
                    writer_.sharedFd(), writer_.sharedFlags());
}

void ReadingConsole::putModesBack() {
    if (!modesSet_) return;
    modesSet_ = false;
    disarmCrashRestore();
    const TerminalStopsHeld fromTheBackgroundToo;
    if (lineOpen_) {
        // The shell's prompt on a line of its own; a terminal nobody reads
        // is not waited for.
        writeWithin(writer_.fd(), "\r\n", 2, 250, false);
        lineOpen_ = false;
    }
    // Keys typed but not read would otherwise go to the shell.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes_);
}

void ReadingConsole::restoreTerminal() {
    if (!active_) return;
    // The last word (the program's end), when nothing waited to say it.
    if (!terminalGone_)
        for (const std::string& line : narrator_.observe(*this)) say(line);
    active_ = false;
    putModesBack();
    writer_.close();
}

double ReadingConsole::timeOfDay() const { return secondsSinceLocalMidnight(); }

void ReadingConsole::write(const std::string& bytes) {
    if (!active_ || terminalGone_ || bytes.empty()) return;
    const WriteOutcome outcome = writeAll(writer_.fd(), bytes, signals_.wakeFd(), [this] {
        signals_.clearWake();
        return signals_.stopOrSuspendPending();
    });
    if (outcome == WriteOutcome::gone) terminalGone_ = true;
}

void ReadingConsole::say(const std::string& utf8) {
    const std::string text = forTerminalEncoding(utf8, utf8_);
    if (text.empty()) return;
    write((lineOpen_ ? "\r\n" : "") + text);
    lineOpen_ = true;
}

void ReadingConsole::service() {
    if (!active_) return;
    for (;;) {
        if (const int sig = signals_.stopSignal()) throw ProgramTerminated{128 + sig};
        if (terminalGone_) throw ProgramTerminated{128 + SIGHUP};
        signals_.takeResized();  // lines need no size
        if (!signals_.takeSuspendRequest()) break;
        putModesBack();
        signals_.suspendProcess();
        // Continued: in the background, setting the modes stops the job
        // again until it is brought to the foreground.
        signals_.takeContinued();
        keyboard_->reset();
        setGameModes();
        narrator_.sayAgain();
    }
}

void ReadingConsole::refresh() {
    service();
    for (const std::string& line : narrator_.observe(*this)) say(line);
}

std::optional<std::chrono::nanoseconds> ReadingConsole::frontEndDeadline() const {
    return keyboardDeadline(*keyboard_, clock_);
}

void ReadingConsole::sleep(std::optional<std::chrono::nanoseconds> wake) {
    if (!sleepOnTerminal(wakes_, signals_, *keyboard_, *tones_, timeoutFor(wake))) terminalGone_ = true;
}

void ReadingConsole::waitTicks(long ticks) {
    refresh();
    if (ticks <= 0) return;
    const long target = now() + ticks;
    while (active_ && !terminalGone_ && !pressZones().zones.empty() && !keysWaiting()) {
        sleepFor({});
        refresh();
    }
    waitUntilTick(target);
}

void ReadingConsole::catchUp() {
    if (!catchUpOnTerminal(*keyboard_)) terminalGone_ = true;
}

bool ReadingConsole::keyTaken(Key key) {
    if (ReadingNarrator::asksForOverview(key, pressZones())) {
        say(pressZones().overview);
        return true;
    }
    narrator_.keyTaken(key);
    return false;
}

}  // namespace mk
