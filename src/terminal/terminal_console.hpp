// The console on a real terminal, on the host core: the display memory
// shown through the screen renderer, keys read from the terminal into the
// core's type-ahead buffer (and mouse clicks, as text cells, to the core),
// the PC clock from the monotonic clock, tones through the tone player. Signals
// only set flags; every pause and poll checks them, so Ctrl+C, SIGTERM,
// SIGHUP and a vanished terminal end the program by throwing
// ProgramTerminated, and Ctrl+Z suspends and redraws on resuming. While
// nothing on the screen is due to change, waiting sleeps until a key, a
// signal or a resize.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/host_console.hpp"
#include "host/steady_clock.hpp"
#include "posix/wake_set.hpp"
#include "sdl_module/lazy_tone_player.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

class TonePlayer;
class TerminalSession;
class ScreenRenderer;
class TerminalKeyboard;
struct MouseReport;

// The terminal could not be taken over.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The terminal's type cannot draw a screen (no cursor addressing: dumb, a
// printing terminal); the reading mode can still play on it.
struct TerminalCannotDraw : TerminalUnavailable {
    using TerminalUnavailable::TerminalUnavailable;
};

class TerminalConsole : public HostConsole {
public:
    // Takes over the terminal on standard input and output. Only one may
    // exist at a time. Throws TerminalUnavailable. The first tone makes
    // the real speaker with `speaker` (the SDL module's player, or the
    // sound process's: lazy_tone_player.hpp).
    explicit TerminalConsole(TonePlayerLoader speaker);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    double timeOfDay() const override;

    // Gives the terminal back as it was found: the program's screen gone,
    // cursor visible, echo on, colours reset. Safe to call more than once;
    // the destructor calls it too.
    void restoreTerminal();
    ColourDepth colourDepth() const;

private:
    TerminalConsole(std::unique_ptr<TerminalSession> session, TonePlayerLoader speaker);
    [[gnu::hot]] std::chrono::nanoseconds sinceStart() const override { return clock_.sinceStart(); }
    void refresh() override;
    // Reads what standard input holds and settles a lone Escape whose delay
    // is over.
    void catchUp() override;
    // The blink's next phase, in quarter seconds.
    std::optional<std::chrono::nanoseconds> pictureChange(std::chrono::nanoseconds now) const override;
    // The decoder's: a lone Escape's delay, the rest of a sequence.
    std::optional<std::chrono::nanoseconds> frontEndDeadline() const override;
    // Sleeps on the signal pipe, the terminal and the tone player; wakes
    // also for a signal or a resize; input is read at once.
    void sleep(std::optional<std::chrono::nanoseconds> wake) override;
    bool canWait() const override;
    TonePlayer* speaker() override { return tones_.get(); }
    // Checks the signal flags and the window size; throws ProgramTerminated
    // when the program must end.
    void service();
    // Shows what changed in the display memory since the last time.
    void present();

    std::unique_ptr<TerminalSession> session_;
    std::unique_ptr<ScreenRenderer> screen_;
    std::unique_ptr<TerminalKeyboard> keyboard_;
    std::unique_ptr<TonePlayer> tones_;
    // What a wait sleeps on: the signal pipe, the terminal, the tone player.
    WakeSet wakes_;
    SteadyClock clock_;
    bool terminalGone_ = false;
};

}  // namespace mk
