// Signals while the game holds the terminal or its window. Handlers only note what
// happened and wake the sleeping console through a pipe; the console acts on
// the notes at its next pause or poll. Crashes are the exception: there the
// terminal is put back with async-signal-safe writes and the signal is raised
// again.
#pragma once

#include <signal.h>
#include <termios.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mk {

// The signal handlers could not be set up.
struct SignalsUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SignalRelay {
public:
    // Installs the handlers (a signal the program was started with ignored
    // stays ignored; every signal whose default ends the process is
    // caught: the ones that dump core give the terminal back in the
    // handler, the rest end the game in order) and opens the wake-up pipe. Only one may exist at a
    // time. Throws SignalsUnavailable when the pipe cannot be made.
    SignalRelay();
    // Puts back the handlers that were there before.
    ~SignalRelay();
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

    // Readable after any signal; `clearWake` empties it.
    int wakeFd() const;
    void clearWake() const;

    // A signal received that ends the game (0: none): SIGINT, SIGTERM,
    // SIGHUP, and every other whose default is to end the process without
    // a core dump (SIGUSR1, SIGALRM, SIGPIPE, the real-time signals, ...).
    // The first one counts.
    int stopSignal() const;
    bool takeResized() const;
    bool takeSuspendRequest() const;
    bool takeContinued() const;
    // Whether any of the above waits to be taken.
    bool pending() const;
    // Whether a stop signal or Ctrl+Z has come, not yet answered.
    bool stopOrSuspendPending() const;

    // Stops the process as the default action of Ctrl+Z would, and returns
    // when it is continued.
    void suspendProcess() const;

private:
    struct SavedAction {
        int sig;
        struct sigaction action;
    };
    void install(int sig, void (*handler)(int), int flags, bool onlyDefault = false);
    std::vector<SavedAction> saved_;
};

// What the crash handlers need to give the terminal back: the sequence that
// resets it (written within a short time, never waiting for a terminal
// that nobody reads), the terminal modes to put back on `inputFd`, the
// descriptor that standard error had before the game hid it (-1: none), and
// a descriptor whose file status flags the game changed with the flags to
// put back (-1: none). Copied into fixed storage, so the handlers need no
// allocation.
void armCrashRestore(int outputFd, int inputFd, const std::string& reset,
                     const struct termios* modes, int savedStderr, int flagsFd = -1,
                     int flags = 0);
void disarmCrashRestore();

// Whether the process's group is the foreground group of the terminal on
// `fd`: a job in the background (after `bg`, or started with &) must not
// draw or change the terminal's modes. True where the terminal knows no
// job control for the process (not its controlling terminal).
bool inForegroundOf(int fd);

// SIGTTOU held back while it lives, so that giving the terminal back works
// also from the background, where the terminal would stop the process.
class TerminalStopsHeld {
public:
    TerminalStopsHeld();
    ~TerminalStopsHeld();
    TerminalStopsHeld(const TerminalStopsHeld&) = delete;
    TerminalStopsHeld& operator=(const TerminalStopsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace mk
