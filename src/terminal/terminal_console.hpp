// The console on a real terminal, through ncursesw: the display memory shown
// in colour (or as plain, bright and reverse text), keys read without
// waiting, the PC clock from the monotonic clock, tones through the tone
// player. Signals only set flags; every pause and poll checks them, so Ctrl+C,
// SIGTERM, SIGHUP and a vanished terminal end the program by throwing
// ProgramTerminated, and Ctrl+Z suspends and redraws on resuming.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>

#include "console/console.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

class TonePlayer;

// The terminal could not be taken over.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TerminalConsole : public Console {
public:
    // Takes over the terminal on standard input and output. Only one may
    // exist at a time. Throws TerminalUnavailable.
    TerminalConsole();
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    Key readKey() override;
    Key pollKey() override;
    void waitTicks(long ticks) override;
    long now() const override;
    double timeOfDay() const override;
    void endOfProgram() override;

    // Gives the terminal back as it was found: the program's screen gone,
    // cursor visible, echo on, colours reset. Safe to call more than once;
    // the destructor calls it too.
    void restoreTerminal();
    ColourDepth colourDepth() const;

protected:
    void queueTone(double hz, double ticks) override;

private:
    struct Session;
    // Sets up the locale, the signal handlers and the terminal library.
    static std::unique_ptr<Session> openSession();
    explicit TerminalConsole(std::unique_ptr<Session> session);

    using Clock = std::chrono::steady_clock;
    // Checks the signal flags and the window size; throws ProgramTerminated
    // when the program must end.
    void service();
    // Shows what changed in the display memory since the last time.
    void present();
    // Sleeps until `deadline`, waking earlier for a blink, a signal or (with
    // `forInput`) a key. Returns true when input is waiting.
    bool sleepUntil(Clock::time_point deadline, bool forInput);
    Clock::time_point startOfTick(long tick) const;

    std::unique_ptr<Session> session_;
    std::unique_ptr<TonePlayer> tones_;
    Clock::time_point origin_;
};

}  // namespace mk
