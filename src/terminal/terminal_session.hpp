// Holding the terminal: the signal relay, the terminal type's
// description, the terminal's modes (no echo, keys one by one, no flow
// control), the alternate screen, the keypad held numeric, mouse reports and Alt
// as Escape, and standard error out of the way. Everything is given back by
// `close` or the destructor, also when start-up fails half-way, and never
// waits for a terminal that nobody reads: the output is non-blocking
// (`TerminalWriter`), and what is written while giving the terminal back is
// given up after a short time.
//
// Only a job in the foreground takes the terminal: started in the
// background, or continued there after Ctrl+Z, the session leaves the
// terminal alone (no output, no change of modes) until `hold` is called in
// the foreground.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/key.hpp"
#include "posix/hidden_stderr.hpp"
#include "posix/signals.hpp"
#include "posix/terminal_writer.hpp"
#include "terminal/terminal_output.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

// What taking the terminal sends (the alternate screen, the keypad held
// numeric, mouse reports, Alt as Escape, the cursor hidden), and what giving
// it back sends (a blank screen in the terminal's own colours, then the
// reset sequence), built in `out` for its next flush.
void beginGameScreen(TerminalOutput& out);
// The key sequences of the loaded description, with the keys they stand for.
std::vector<std::pair<std::string, Key>> keysOfDescription();
void endGameScreen(TerminalOutput& out);

class TerminalSession {
public:
    // Takes over the terminal. Throws TerminalUnavailable with a message
    // for the user when it cannot.
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Gives the terminal back as it was found: the game's screen gone,
    // cursor visible, echo and flow control as before, unread keys thrown
    // away. Safe to call more than once.
    void close();
    bool active() const { return active_; }

    ColourDepth depth() const { return depth_; }
    // False on terminals without a way to hide the cursor (vt100, vt220).
    bool canHideCursor() const { return canHideCursor_; }
    // The key sequences the terminal type's description lists, with the
    // keys they stand for.
    const std::vector<std::pair<std::string, Key>>& listedKeys() const { return listedKeys_; }
    const SignalRelay& signals() const { return signals_; }

    // Gives the terminal back (when held) and stops the process (Ctrl+Z);
    // returns when it is continued, without the terminal: `hold` takes it
    // again.
    void suspend();
    // Whether the game's modes and screen are set up on the terminal.
    bool holding() const { return holding_; }
    // Whether the game's job is in the terminal's foreground.
    bool inForeground() const;
    // Takes the terminal (after a suspension, or a start in the
    // background), or sets its modes again when already held (whoever
    // stopped the process may have changed them). Only in the foreground.
    void hold();
    // For a job in the background: stops its process group with SIGTTOU,
    // as the terminal would on output, and returns when it is continued
    // (true). False when it could not be stopped (SIGTTOU ignored, or a
    // group without a shell to continue it).
    bool stopInBackground() const;
    // Sleeps until a signal comes; false when the terminal went away
    // meanwhile. Reads nothing from the terminal, for a job in the
    // background.
    bool waitForSignal() const;
    // Takes the window's size from the terminal (after a resize).
    void updateSize();
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    const TerminalCapabilities& capabilities() const { return caps_; }
    // Where screen updates are built and sent.
    TerminalOutput& output() { return *output_; }

private:
    // The terminal type's description, loaded while it lives.
    struct Description {
        ~Description();
        bool loaded = false;
    };
    // The terminal's modes as found, put back when it dies.
    struct SavedModes {
        ~SavedModes();
        struct termios modes {};
        bool saved = false;
        bool changed = false;  // the game's modes are set
    };
    // How long giving the terminal back may wait for it to take the
    // output, in milliseconds.
    static constexpr int kGiveBackMs = 250;
    void enterGameModes();
    void leaveGameModes();
    struct termios gameModes() const;

    SignalRelay signals_;
    TerminalWriter writer_{STDOUT_FILENO};
    SavedModes savedModes_;
    Description description_;
    TerminalCapabilities caps_;
    std::unique_ptr<TerminalOutput> output_;
    int rows_ = 0, columns_ = 0;
    // Standard error goes nowhere while the game runs: whatever a library
    // writes there would land in the middle of the screen.
    HiddenStandardError hiddenStderr_{true};
    ColourDepth depth_ = ColourDepth::monochrome;
    bool canHideCursor_ = true;
    bool active_ = false;
    bool holding_ = false;
    std::vector<std::pair<std::string, Key>> listedKeys_;
};

}  // namespace mk
