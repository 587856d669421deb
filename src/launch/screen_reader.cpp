/*
 * Looks for a running screen reader, trying cheap local signs before starting other programs.
 * findScreenReader first checks for a virtual console with speakup loaded; with a display it then
 * scans /proc for Orca, and only after that asks the session bus. Those questions go through
 * runBriefly, which runs a tool under a time limit, and answerSaysTrue, which reads the reply. A
 * probe that fails counts as a no.
 */
#include "launch/screen_reader.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace mk {
namespace {

// Monotonic, so setting the wall clock cannot stretch or cut the deadline in runBriefly.
long long millisecondsNow() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool speakupLoaded() {
    glob_t found{};
    const bool any = glob("/sys/module/speakup*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// A Linux virtual console (/dev/tty1 ...), where speakup reads.
bool onVirtualConsole() {
    const char* name = ttyname(STDIN_FILENO);
    if (!name || std::strncmp(name, "/dev/tty", 8) != 0) return false;
    const char* rest = name + 8;
    // Plain /dev/tty has no number and is refused; the digit check below refuses serial lines such
    // as /dev/ttyS0.
    if (!*rest) return false;
    for (; *rest; ++rest)
        if (*rest < '0' || *rest > '9') return false;
    return true;
}

// Orca running for the same user: started by hand, it need not tell the
// bus. A process's name is the script's for a script, as Orca is.
bool orcaRunning() {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    const uid_t me = getuid();
    bool found = false;
    while (const dirent* entry = readdir(proc)) {
        const char* name = entry->d_name;
        if (*name < '1' || *name > '9') continue;
        const std::string dir = std::string("/proc/") + name;
        struct stat info {};
        // A process may end during the scan; stat or open then fails and the loop moves on.
        if (stat(dir.c_str(), &info) != 0 || info.st_uid != me) continue;
        const int fd = open((dir + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char comm[32] = {};
        const ssize_t n = read(fd, comm, sizeof comm - 1);
        close(fd);
        // The kernel ends comm with a newline, so this compares the whole name, not a prefix.
        if (n > 0 && std::string_view(comm, static_cast<std::size_t>(n)) == "orca\n") {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

// An answer from busctl settles it, also when it is false; dbus-send is tried only when busctl
// gives none.
bool desktopScreenReaderOn() {
    // busctl asks without starting the bus; dbus-send has no such switch, so
    // it first asks whether the bus is there at all.
    if (const auto answer = runBriefly({"busctl", "--user", "--auto-start=no", "get-property", "org.a11y.Bus",
                                        "/org/a11y/bus", "org.a11y.Status", "ScreenReaderEnabled"},
                                       400))
        return answerSaysTrue(*answer);
    const auto owned = runBriefly({"dbus-send", "--session", "--print-reply=literal", "--reply-timeout=300",
                                   "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"},
                                  400);
    if (!owned || !answerSaysTrue(*owned)) return false;
    const auto answer = runBriefly({"dbus-send", "--session", "--print-reply=literal", "--reply-timeout=300",
                                    "--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Get",
                                    "string:org.a11y.Status", "string:ScreenReaderEnabled"},
                                   400);
    return answer && answerSaysTrue(*answer);
}

}  // namespace

bool answerSaysTrue(std::string_view answer) {
    std::size_t end = answer.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) return false;
    answer = answer.substr(0, end + 1);
    // Only the last word counts: "b true" and "variant boolean true" both leave "true", while
    // "untrue" stays whole and does not match.
    const std::size_t start = answer.find_last_of(" \t\n");
    const std::string_view last = start == std::string_view::npos ? answer : answer.substr(start + 1);
    return last == "true";
}

std::optional<std::string> runBriefly(const std::vector<std::string>& argv, int limitMs) {
    if (argv.empty()) return std::nullopt;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the tool; the copy that dup2 puts on standard
    // output does not inherit the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never see the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    std::string out;
    const long long deadline = millisecondsNow() + limitMs;
    bool timedOut = false;
    for (;;) {
        // One deadline covers all the reading: with a limit of 400 ms and 150 gone, poll gets 250.
        // Output in small pieces or an interrupted call cannot extend it.
        const long long left = deadline - millisecondsNow();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        struct pollfd fd = {pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[512];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // Bounds the memory used. A tool that writes on meets a closed pipe, and if SIGPIPE ends
        // it the result is none.
        if (out.size() > 65536) break;
    }
    close(pipeFds[0]);
    // The kill must precede waitpid, which would otherwise last as long as the tool does. The wait
    // is needed after a kill too, to leave no zombie.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output from a tool that failed is dropped, even if some arrived. A program that could not be
    // executed may also end here, as exit status 127.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

ScreenReader findScreenReader(bool hasDisplay) {
    if (onVirtualConsole() && speakupLoaded()) return ScreenReader::speakup;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Without a bus address the tools are not started, but a running Orca is still found.
    if (hasDisplay && (orcaRunning() || (bus && *bus && desktopScreenReaderOn()))) return ScreenReader::desktop;
    return ScreenReader::none;
}

}  // namespace mk
