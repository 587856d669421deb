#include "terminal/terminal_console.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "posix/time_of_day.hpp"
#include "sdl_module/lazy_tone_player.hpp"
#include "terminal/screen_placement.hpp"
#include "terminal/screen_renderer.hpp"
#include "terminal/terminal_keyboard.hpp"
#include "terminal/terminal_wait.hpp"
#include "terminal/terminal_mouse.hpp"
#include "terminal/terminal_session.hpp"

namespace mk {

TerminalConsole::TerminalConsole(TonePlayerLoader speaker)
    : TerminalConsole(std::make_unique<TerminalSession>(), std::move(speaker)) {}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalSession> session, TonePlayerLoader speaker)
    : HostConsole(session->depth() == ColourDepth::monochrome),
      session_(std::move(session)),
      screen_(std::make_unique<ScreenRenderer>(session_->output(), session_->depth(),
                                               session_->canHideCursor())),
      keyboard_(std::make_unique<TerminalKeyboard>(STDIN_FILENO, session_->listedKeys())) {
    // No SDL until the first tone.
    tones_ = makeLazyTonePlayer(std::move(speaker));
    // A left press or release on the game's screen goes to the core as
    // the text cell it hit.
    keyboard_->onMouse([this](const MouseReport& report) { takeMouseReport(report, screen_->placement(), *this); });
    // While the window is too small the size notice hides the game: keys
    // are dropped as clicks are, nothing acts unseen; Escape still leaves
    // where the game is (Ctrl+C and Ctrl+Z are signals and always work).
    keyboard_->onKey([this](Key key) {
        if (key == keys::escape || screenFits(session_->rows(), session_->columns())) keyArrived(key);
    });
}

TerminalConsole::~TerminalConsole() {
    if (tones_) tones_->stop();
    restoreTerminal();
}

ColourDepth TerminalConsole::colourDepth() const { return session_->depth(); }

void TerminalConsole::restoreTerminal() { session_->close(); }

double TerminalConsole::timeOfDay() const { return secondsSinceLocalMidnight(); }

[[gnu::hot]] void TerminalConsole::service() {
    TerminalSession& s = *session_;
    if (!s.active()) return;
    const SignalRelay& signals = s.signals();
    bool resized = signals.takeResized();
    bool drawAfresh = false;
    // After a continue, and while not holding the terminal, the game waits
    // for the foreground: in the background it draws nothing, reads nothing
    // and leaves the terminal's modes alone.
    bool toForeground = !s.holding();
    for (;;) {
        if (const int sig = signals.stopSignal()) throw ProgramTerminated{128 + sig};
        if (terminalGone_) throw ProgramTerminated{128 + SIGHUP};
        if (signals.takeSuspendRequest()) {
            s.suspend();  // continued from here, in the foreground or not
            toForeground = true;
            continue;  // a stop signal that came meanwhile first
        }
        if (signals.takeContinued()) toForeground = true;
        if (!toForeground) break;
        if (s.inForeground()) {
            s.hold();
            drawAfresh = true;
            break;
        }
        // In the background the job stops as a terminal stops one that
        // writes to it, so that the shell shows it stopped and its fg (which
        // continues only a stopped job) brings it back.
        if (!s.stopInBackground() && !s.waitForSignal()) terminalGone_ = true;
        resized = signals.takeResized() || resized;
    }
    if (drawAfresh) {
        keyboard_->reset();
        cancelPointers();
        resized = true;  // the window may have changed meanwhile
    }
    if (resized) {
        s.updateSize();
        screen_->invalidate();
    }
}

[[gnu::hot]] void TerminalConsole::present() {
    while (session_->active() && !terminalGone_) {
        if (!screen_->present(*this, session_->rows(), session_->columns(), sinceStart())) {
            terminalGone_ = true;
            return;
        }
        if (!session_->output().interrupted()) return;
        // Cut short by a stop or Ctrl+Z: answered now (a stop ends here),
        // then drawn afresh.
        service();
    }
}

[[gnu::hot]] void TerminalConsole::refresh() {
    service();
    present();
}

[[gnu::hot]] bool TerminalConsole::canWait() const { return session_->active(); }

[[gnu::hot]] std::optional<std::chrono::nanoseconds> TerminalConsole::pictureChange(std::chrono::nanoseconds now) const {
    return screen_->nextChange(now);
}

[[gnu::hot]] std::optional<std::chrono::nanoseconds> TerminalConsole::frontEndDeadline() const {
    return keyboardDeadline(*keyboard_, clock_);
}

[[gnu::hot]] void TerminalConsole::sleep(std::optional<std::chrono::nanoseconds> wake) {
    if (!sleepOnTerminal(wakes_, session_->signals(), *keyboard_, *tones_, timeoutFor(wake))) terminalGone_ = true;
}

[[gnu::hot]] void TerminalConsole::catchUp() {
    if (!catchUpOnTerminal(*keyboard_)) terminalGone_ = true;
}

}  // namespace mk
