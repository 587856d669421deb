// Output to a terminal that never blocks the program: nobody may be reading
// the terminal (frozen with Ctrl+S, a stuck ssh link), and a stop signal
// must still end the game. Writes are non-blocking; while the terminal
// takes nothing, the writer sleeps in poll on the terminal and on the
// signal relay's wake-up pipe, so a signal ends the wait at once.
//
// The descriptor written to is a fresh opening of the terminal device, so
// that its O_NONBLOCK is the program's own: the standard output's open file
// description is shared with the shell and every other program on the
// terminal. Where the device cannot be opened again, the standard output
// itself is made non-blocking and put back by `close` (and by the crash
// restore, which is told of it).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace mk {

class TerminalWriter {
public:
    // Writes to the terminal of `fd`.
    explicit TerminalWriter(int fd);
    ~TerminalWriter();
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    int fd() const { return fd_; }
    // The shared descriptor made non-blocking, and its flags from before
    // (-1, -1: none was touched).
    int sharedFd() const { return sharedFd_; }
    int sharedFlags() const { return sharedFlags_; }
    // Gives back what was borrowed; writing afterwards is not allowed.
    void close();

private:
    int fd_ = -1;
    bool own_ = false;
    int sharedFd_ = -1;
    int sharedFlags_ = -1;
};

enum class WriteOutcome {
    written,      // all of it
    gone,         // the terminal went away
    interrupted,  // `interrupt` said to give up the rest
};

// Writes all of `data` to `fd` (non-blocking or not). While the terminal
// takes nothing, sleeps in poll on it and on `wakeFd`; whenever `wakeFd` is
// readable, `interrupt()` is asked (it empties the pipe) whether to give up
// the rest.
WriteOutcome writeAll(int fd, std::string_view data, int wakeFd,
                      const std::function<bool()>& interrupt);

// Writes `data` to `fd` within `limitMs` milliseconds. When the terminal has
// not taken it all by then, the output still queued for the terminal is
// thrown away (tcflush) and the rest tried once more without waiting; with
// `discardFirst` the queue is thrown away before writing. True when all of
// it was written. Async-signal-safe, for the crash restore too.
bool writeWithin(int fd, const char* data, std::size_t size, int limitMs, bool discardFirst);

}  // namespace mk
