/*
 * Gives the program a non-blocking descriptor for a terminal and writes to it, either until
 * everything is taken or within a time limit. The constructor prefers a private reopening and
 * otherwise changes the flags of the descriptor it was given, which `close` puts back. Both write
 * functions alternate `writeSome`, which advances the caller's count `done`, with a poll for room.
 */
#include "posix/terminal_writer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace mk {
namespace {

// The same terminal device opened anew, non-blocking; -1 when it cannot be.
int reopen(int fd) {
    char name[PATH_MAX];
    if (ttyname_r(fd, name, sizeof name) != 0) return -1;
    const int fresh = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fresh < 0) return -1;
    struct stat was {}, now {};
    // The name is only a path, so the new descriptor is accepted only when it is a character
    // device with the same device number as `fd`.
    if (fstat(fd, &was) != 0 || fstat(fresh, &now) != 0 || !S_ISCHR(now.st_mode) ||
        was.st_rdev != now.st_rdev) {
        ::close(fresh);
        return -1;
    }
    return fresh;
}

long long nowMs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Writes what the terminal takes now; false when it is gone.
[[gnu::hot]] bool writeSome(int fd, const char* data, std::size_t size, std::size_t& done) {
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full queue also returns true, with `done` short of `size`, so callers must compare the
        // two; a write of 0 or any other error counts as gone.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

}  // namespace

TerminalWriter::TerminalWriter(int fd) {
    fd_ = reopen(fd);
    if (fd_ >= 0) {
        own_ = true;
        return;
    }
    fd_ = fd;
    const int flags = fcntl(fd, F_GETFL);
    // Flags are remembered only when this call set O_NONBLOCK itself; a descriptor that was
    // already non-blocking is left alone by `close`.
    if (flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
        sharedFd_ = fd;
        sharedFlags_ = flags;
    }
}

TerminalWriter::~TerminalWriter() { close(); }

void TerminalWriter::close() {
    if (own_) ::close(fd_);
    if (sharedFd_ >= 0) fcntl(sharedFd_, F_SETFL, sharedFlags_);
    own_ = false;
    // With everything at -1, the destructor's call after an explicit `close` does nothing.
    sharedFd_ = sharedFlags_ = fd_ = -1;
}

[[gnu::hot]] WriteOutcome writeAll(int fd, std::string_view data, int wakeFd,
                      const std::function<bool()>& interrupt) {
    std::size_t done = 0;
    for (;;) {
        if (!writeSome(fd, data.data(), data.size(), done)) return WriteOutcome::gone;
        if (done == data.size()) return WriteOutcome::written;
        struct pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        const int n = poll(fds, wakeFd >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WriteOutcome::gone;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return WriteOutcome::gone;
        if (wakeFd >= 0 && (fds[1].revents & POLLIN) && interrupt && interrupt())
            return WriteOutcome::interrupted;
    }
}

bool writeWithin(int fd, const char* data, std::size_t size, int limitMs, bool discardFirst) {
    if (discardFirst) tcflush(fd, TCOFLUSH);
    const long long end = nowMs() + limitMs;
    std::size_t done = 0;
    for (;;) {
        if (!writeSome(fd, data, size, done)) return false;
        if (done == size) return true;
        // The deadline is fixed, so interrupted or partial waits do not extend it: with a limit of
        // 500 and 200 ms gone, poll gets 300.
        const long long left = end - nowMs();
        if (left <= 0) break;
        struct pollfd out = {fd, POLLOUT, 0};
        const int n = poll(&out, 1, static_cast<int>(left));
        if (n < 0 && errno != EINTR) return false;
        if (n > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    // Nobody reads the terminal: what it has not taken is given up, and
    // the rest goes into the emptied queue, where it waits for the reader.
    tcflush(fd, TCOFLUSH);
    return writeSome(fd, data, size, done) && done == size;
}

}  // namespace mk
