// The console of the reading mode, for a screen reader, a braille display or
// a terminal that cannot draw a screen (TERM=dumb): no screen is drawn;
// what the waiting screens declare for a screen reader is written as plain
// lines (ReadingNarrator), each event once, in the terminal's encoding, and
// nothing while nothing changes. Each line leaves the cursor at its end, as
// a command's output does, which is where a screen reader reads. Keys go
// through the same decoder as in the full screen, tones through the same
// player; pauses keep the same clock. Waiting sleeps until a key, a signal
// or a tone's end: no blink, no wake-up while nothing happens.
#pragma once

#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "host/host_console.hpp"
#include "host/steady_clock.hpp"
#include "posix/hidden_stderr.hpp"
#include "posix/signals.hpp"
#include "posix/terminal_writer.hpp"
#include "posix/wake_set.hpp"
#include "sdl_module/lazy_tone_player.hpp"
#include "terminal/reading_narration.hpp"

namespace mk {

class TonePlayer;
class TerminalKeyboard;

class ReadingConsole : public HostConsole {
public:
    // Takes the terminal on standard input and output (keys one by one, no
    // echo) and writes `firstLine` first, when not empty. Throws
    // TerminalUnavailable (terminal_console.hpp). The first tone makes the
    // real speaker with `speaker`.
    ReadingConsole(const std::string& firstLine, TonePlayerLoader speaker);
    ~ReadingConsole() override;
    ReadingConsole(const ReadingConsole&) = delete;
    ReadingConsole& operator=(const ReadingConsole&) = delete;

    // A pause while a screen waits for a key (the board's blink) lasts
    // until a key comes: nothing that changes meanwhile can be seen, so
    // nothing is due; then it ends at its time as any pause.
    void waitTicks(long ticks) override;
    double timeOfDay() const override;
    // Gives the terminal back: what is declared and not yet said, the last
    // line ended, the modes as found.
    // Safe to call more than once.
    void restoreTerminal();

private:
    std::chrono::nanoseconds sinceStart() const override { return clock_.sinceStart(); }
    void refresh() override;
    void catchUp() override;
    // The decoder's: a lone Escape's delay, the rest of a sequence. No
    // picture, so no blink.
    std::optional<std::chrono::nanoseconds> frontEndDeadline() const override;
    void sleep(std::optional<std::chrono::nanoseconds> wake) override;
    bool canWait() const override { return active_; }
    TonePlayer* speaker() override { return tones_.get(); }
    // B reads the whole board; the game never sees it. Every other key is
    // remembered for the name field's echo.
    bool keyTaken(Key key) override;
    // Signals: a stop ends the program, Ctrl+Z stops it with the terminal
    // given back; throws ProgramTerminated.
    void service();
    void setGameModes();
    void putModesBack();
    // Writes one line: the line before it ended first, so that this one
    // leaves the cursor at its end.
    void say(const std::string& utf8);
    void write(const std::string& bytes);

    SignalRelay signals_;
    TerminalWriter writer_{STDOUT_FILENO};
    struct termios savedModes_ {};
    bool modesSaved_ = false;
    bool modesSet_ = false;
    bool descriptionLoaded_ = false;
    HiddenStandardError hiddenStderr_{true};
    std::unique_ptr<TerminalKeyboard> keyboard_;
    std::unique_ptr<TonePlayer> tones_;
    WakeSet wakes_;
    ReadingNarrator narrator_;
    SteadyClock clock_;
    bool utf8_ = true;
    bool lineOpen_ = false;  // a line written and not yet ended
    bool active_ = false;
    bool terminalGone_ = false;
};

}  // namespace mk
