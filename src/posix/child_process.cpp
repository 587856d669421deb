#include "posix/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace mk {

ChildProcess startFedChild(const char* path, char* const argv[]) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child's end becomes its standard input (dup2 clears close-on-exec).
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The game's handlers are its own: exec sets the signals it catches to
    // their defaults (ignored ones stay ignored), and the child starts with
    // none blocked, whatever the calling thread holds back.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        errno = failed;
        return {};
    }
    const int flags = ::fcntl(ends[0], F_GETFL);
    if (flags >= 0) ::fcntl(ends[0], F_SETFL, flags | O_NONBLOCK);
    return {pid, ends[0]};
}

bool sendWhole(int socket, const void* data, std::size_t size) {
    if (socket < 0) return false;
    ssize_t sent;
    do sent = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

void letChildGo(ChildProcess& child) {
    if (child.socket >= 0) ::close(child.socket);
    if (child.pid > 0) {
        int status;
        ::waitpid(child.pid, &status, WNOHANG);
    }
    child = {};
}

}  // namespace mk
