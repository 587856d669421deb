// Holding the terminal: the locale, the signal relay, the terminal type's
// description, the terminal's modes (no echo, keys one by one, no flow
// control), the alternate screen, the keypad held numeric and mouse reports, and
// standard error out of the way. Everything is given back by `close` or the destructor,
// also when start-up fails half-way.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "posix/hidden_stderr.hpp"
#include "posix/signals.hpp"
#include "terminal/terminal_output.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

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

    // Gives the terminal back, stops the process (Ctrl+Z) and takes the
    // terminal again when it is continued.
    void suspend();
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
    };
    void enterGameModes();
    void leaveGameModes();

    SignalRelay signals_;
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
    std::vector<std::pair<std::string, Key>> listedKeys_;
};

}  // namespace mk
