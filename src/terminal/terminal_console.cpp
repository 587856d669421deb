#include "terminal/terminal_console.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "posix/time_of_day.hpp"
#include "sdl_module/lazy_tone_player.hpp"
#include "terminal/screen_placement.hpp"
#include "terminal/screen_renderer.hpp"
#include "terminal/terminal_keyboard.hpp"
#include "terminal/terminal_mouse.hpp"
#include "terminal/terminal_session.hpp"

namespace mk {

TerminalConsole::TerminalConsole() : TerminalConsole(std::make_unique<TerminalSession>()) {}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalSession> session)
    : WaitingConsole(session->depth() == ColourDepth::monochrome),
      session_(std::move(session)),
      screen_(std::make_unique<ScreenRenderer>(session_->output(), session_->depth(),
                                               session_->canHideCursor())),
      keyboard_(std::make_unique<TerminalKeyboard>(STDIN_FILENO, session_->listedKeys())),
      origin_(Clock::now()) {
    // No SDL until the first tone.
    tones_ = makeLazyTonePlayer();
    keyboard_->onMouse([this](const MouseReport& report, TypeAhead& buffer) { mouse(report, buffer); });
    // While the window is too small the size notice hides the game: keys
    // are dropped as clicks are, nothing acts unseen; Escape still leaves
    // where the game is (Ctrl+C and Ctrl+Z are signals and always work).
    keyboard_->acceptKeys([this](PcKey key) {
        return key == pc_keys::escape || screenFits(session_->rows(), session_->columns());
    });
}

TerminalConsole::~TerminalConsole() {
    if (tones_) tones_->stop();
    restoreTerminal();
}

ColourDepth TerminalConsole::colourDepth() const { return session_->depth(); }

void TerminalConsole::restoreTerminal() { session_->close(); }

void TerminalConsole::stopSound() {
    if (tones_) tones_->stop();
}

void TerminalConsole::endOfProgram() { stopSound(); }

std::chrono::nanoseconds TerminalConsole::sinceStart() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_);
}

double TerminalConsole::timeOfDay() const { return secondsSinceLocalMidnight(); }

void TerminalConsole::queueTone(double hz, double ticks) {
    // A full queue waits for room here, where a signal or a key is noticed
    // at once.
    while (session_->active() && !tones_->tryPlay(hz, ticks)) {
        sleepUntil(sinceStart() + tones_->untilRoom());
        service();
    }
    if (!session_->active()) tones_->play(hz, ticks);
}

void TerminalConsole::service() {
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
        clicks_.cancel();
        resized = true;  // the window may have changed meanwhile
    }
    if (resized) {
        s.updateSize();
        screen_->invalidate();
    }
}

void TerminalConsole::present() {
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

void TerminalConsole::refresh() {
    service();
    present();
}

void TerminalConsole::mouse(const MouseReport& report, TypeAhead& buffer) {
    takeMouseReport(report, screen_->placement(), *this, clicks_, buffer);
}

bool TerminalConsole::canWait() const { return session_->active(); }

void TerminalConsole::sleepUntil(std::optional<std::chrono::nanoseconds> deadline) {
    std::optional<Clock::time_point> wakeAt;
    auto earliest = [&](std::optional<Clock::time_point> t) {
        if (t && (!wakeAt || *t < *wakeAt)) wakeAt = t;
    };
    auto fromStart = [&](std::chrono::nanoseconds t) {
        return origin_ + std::chrono::duration_cast<Clock::duration>(t);
    };
    if (deadline) earliest(fromStart(*deadline));
    if (auto blink = screen_->nextChange(sinceStart())) earliest(fromStart(*blink));
    earliest(keyboard_->deadline());
    int timeout = -1;
    if (wakeAt) {
        const auto remaining = *wakeAt - Clock::now();
        timeout = remaining > Clock::duration::zero()
                      ? static_cast<int>(
                            std::chrono::ceil<std::chrono::milliseconds>(remaining).count())
                      : 0;
    }
    // A signal noted while an update waited for the terminal has had its
    // wake-up taken already.
    if (session_->signals().pending()) timeout = 0;
    // The tone player has a descriptor once it has been loaded.
    wakes_.watch(0, session_->signals().wakeFd());
    wakes_.watch(1, STDIN_FILENO);
    wakes_.watch(2, tones_->wakeFd());
    std::array<WakeSet::Ready, WakeSet::kSlots> ready;
    const int n = wakes_.wait(timeout, ready);
    if (n > 0 && (ready[0].events & POLLIN)) session_->signals().clearWake();
    if (n > 0 && (ready[2].events & POLLIN)) tones_->tend();  // SDL's audio to end after a silence
    if (n > 0 && (ready[1].events & (POLLHUP | POLLERR | POLLNVAL))) {
        terminalGone_ = true;
        return;
    }
    if (n > 0 && (ready[1].events & POLLIN)) {
        // Readable with nothing to read: the terminal has gone away.
        if (keyboard_->readAvailable() != TerminalKeyboard::Input::read) {
            terminalGone_ = true;
            return;
        }
    }
    if (n >= 0) keyboard_->waitLooked();  // readKey need not look again
    keyboard_->expire();
}

Key TerminalConsole::readKey() {
    refresh();
    if (!session_->active()) return {};
    if (keyboard_->readUnlessLooked() == TerminalKeyboard::Input::gone) terminalGone_ = true;
    keyboard_->expire();
    return keyboard_->take();
}

}  // namespace mk
