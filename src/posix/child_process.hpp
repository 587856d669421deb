// A helper program started beside the game and fed through a socket: its
// standard input is the other end (a record a message), its standard output and error go
// nowhere (the terminal is the game's), and it starts with no signal
// blocked and every signal at its default but those ignored.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace mk {

struct ChildProcess {
    pid_t pid = -1;
    int socket = -1;  // the game's end: non-blocking, closed on exec
};

// Starts `path` with `argv` (null-terminated) and the game's environment;
// {-1, -1} and errno set when it cannot be started.
ChildProcess startFedChild(const char* path, char* const argv[]);

// Writes the whole of `size` bytes at once or nothing: false when the
// socket is full or the child is gone (no SIGPIPE).
bool sendWhole(int socket, const void* data, std::size_t size);

// Closes the game's end (the child sees the end of its input) and reaps
// the child if it has already ended; a child still running is left to
// end on its own.
void letChildGo(ChildProcess& child);

}  // namespace mk
