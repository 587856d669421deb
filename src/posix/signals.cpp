#include "posix/signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "posix/terminal_writer.hpp"


namespace mk {
namespace {

// Shared with the handlers, so kept at file scope.
volatile sig_atomic_t gStopSignal = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gSuspendAsked = 0;
volatile sig_atomic_t gContinued = 0;
int gWakeRead = -1;
int gWakeWrite = -1;

// Tells whether the crash fields below may be used; restoreAfterCrash does nothing while it is 0.
volatile sig_atomic_t gCrashArmed = 0;
int gCrashOutputFd = -1;
int gCrashInputFd = -1;
int gCrashSavedStderr = -1;
int gCrashFlagsFd = -1;
int gCrashFlags = 0;
struct termios gCrashModes;
bool gCrashHaveModes = false;
char gResetSequence[512];
std::size_t gResetLength = 0;
std::terminate_handler gPreviousTerminate = nullptr;

void wake() {
    if (gWakeWrite < 0) return;
    // The interrupted code may be about to read errno, so the write must leave it as it was.
    const int saved = errno;
    const char byte = 1;
    // A full pipe refuses the byte without loss: it is readable already, and the flag holds what
    // happened.
    [[maybe_unused]] ssize_t n = write(gWakeWrite, &byte, 1);
    errno = saved;
}

extern "C" void onStopSignal(int sig) {
    // The first stop signal is kept: SIGTERM after SIGINT leaves SIGINT here, but still wakes the
    // reader.
    if (gStopSignal == 0) gStopSignal = sig;
    wake();
}
extern "C" void onResize(int) {
    gResized = 1;
    wake();
}
extern "C" void onSuspend(int) {
    gSuspendAsked = 1;
    wake();
}
extern "C" void onContinue(int) {
    gContinued = 1;
    wake();
}

// Async-signal-safe: the reset sequence, the saved terminal modes and the
// saved standard error.
void restoreAfterCrash() {
    if (!gCrashArmed) return;
    // Cleared before the work, so that the restore runs once: the SIGABRT from onTerminate's
    // abort, or a second crash during the restore, finds nothing left to do.
    gCrashArmed = 0;
    // From the background too, where the terminal would stop the process.
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &before);
    writeWithin(gCrashOutputFd, gResetSequence, gResetLength, 200, false);
    if (gCrashHaveModes) {
        tcflush(gCrashInputFd, TCIFLUSH);
        tcsetattr(gCrashInputFd, TCSANOW, &gCrashModes);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Only after the write above, which relies on the descriptor being non-blocking to keep its
    // time limit.
    if (gCrashFlagsFd >= 0) fcntl(gCrashFlagsFd, F_SETFL, gCrashFlags);
    // From here on, the message that onTerminate prints reaches the real standard error.
    if (gCrashSavedStderr >= 0) dup2(gCrashSavedStderr, STDERR_FILENO);
}

extern "C" void onFatalSignal(int sig) {
    restoreAfterCrash();
    // With the default action back, the raise ends the process by the same signal, so the parent
    // sees the real cause. SA_NODEFER leaves the signal unblocked inside the handler, so it acts
    // at once.
    signal(sig, SIG_DFL);
    raise(sig);
}

void onTerminate() {
    restoreAfterCrash();
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "molvelderskampioentje: onverwachte fout: te weinig geheugen\n");
        } catch (const std::system_error& x) {
            std::fprintf(stderr, "molvelderskampioentje: onverwachte fout: systeemfout %d\n", x.code().value());
        } catch (const std::runtime_error& x) {
            // The game's own failures say why in Dutch.
            std::fprintf(stderr, "molvelderskampioentje: onverwachte fout: %s\n", x.what());
        } catch (...) {
            std::fprintf(stderr, "molvelderskampioentje: onverwachte fout\n");
        }
    }
    std::abort();
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The other signals whose default is to end the process, sent from
// outside (a timer, a tool, a user's kill): they end the game as a stop
// signal does. The real-time signals (SIGRTMIN to SIGRTMAX, not constants)
// go with them.
constexpr int kOtherEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPIPE,
#ifdef SIGPWR
                                       SIGPWR,
#endif
#ifdef SIGSTKFLT
                                       SIGSTKFLT,
#endif
};
// Those whose default also dumps core: the program's own faults, and the
// ones that come when a limit is passed (CPU time, file size), a system
// call is refused (seccomp) or a debugger's trap is hit. The terminal is
// given back at once and the signal takes its course.
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,
                                 SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

}  // namespace

void SignalRelay::install(int sig, void (*handler)(int), int flags, bool onlyDefault) {
    // One call sets the handler and says what was there; the rare signal
    // whose handling stays as it was gets it back at once. All signals are
    // held back meanwhile (see the constructor), so none can meet the
    // handler that was set only for a moment.
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    struct sigaction old {};
    if (sigaction(sig, &sa, &old) != 0) return;  // not a signal here
    // A signal the program was started with ignored (nohup, a background
    // job) stays ignored; someone else's handler (a sanitizer's, a
    // profiler's) stays.
    const bool ignored = old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO);
    const bool foreign = old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO);
    if (ignored || (onlyDefault && foreign)) {
        // Setting SIG_IGN again also drops a signal that came meanwhile.
        sigaction(sig, &old, nullptr);
        return;
    }
    saved_.push_back({sig, old});
}

SignalRelay::SignalRelay() {
    gStopSignal = 0;
    gResized = 0;
    gSuspendAsked = 0;
    gContinued = 0;
    int wakePipe[2];
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw SignalsUnavailable(std::string("geen pijp voor signalen: ") +
                                 (errno == EMFILE   ? "het spel mag geen bestanden meer openen"
                                  : errno == ENFILE ? "het systeem kan geen bestanden meer openen"
                                                    : "systeemfout " + std::to_string(errno)));
    gWakeRead = wakePipe[0];
    gWakeWrite = wakePipe[1];
    // Every signal held back while the handlers change: a signal that
    // comes meanwhile waits and then meets the handling that was decided
    // on. The relay is made before the program starts any thread.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    saved_.reserve(std::size(kStopSignals) + std::size(kOtherEndingSignals) +
                   static_cast<std::size_t>(SIGRTMAX - SIGRTMIN + 1) + 3 + std::size(kFatalSignals));
    for (int sig : kStopSignals) install(sig, onStopSignal, 0);
    for (int sig : kOtherEndingSignals) install(sig, onStopSignal, 0, true);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onStopSignal, 0, true);
    install(SIGWINCH, onResize, 0);
    install(SIGTSTP, onSuspend, 0);
    install(SIGCONT, onContinue, 0);
    for (int sig : kFatalSignals) install(sig, onFatalSignal, SA_RESETHAND | SA_NODEFER);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    gPreviousTerminate = std::set_terminate(onTerminate);
}

SignalRelay::~SignalRelay() {
    std::set_terminate(gPreviousTerminate);
    // The old actions go back before the pipe is closed, so no handler of ours can write to a
    // descriptor number that has been closed or given out again.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        sigaction(it->sig, &it->action, nullptr);
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = gWakeWrite = -1;
}

[[gnu::hot]] int SignalRelay::wakeFd() const { return gWakeRead; }

// Call this before looking at the flags: a signal that lands in between then leaves a fresh byte,
// and the next sleep ends at once. The loop stops because reading an empty non-blocking pipe
// fails.
void SignalRelay::clearWake() const {
    char buffer[64];
    while (read(gWakeRead, buffer, sizeof buffer) > 0) {
    }
}

[[gnu::hot]] int SignalRelay::stopSignal() const { return gStopSignal; }

[[gnu::hot]] bool SignalRelay::takeResized() const {
    if (!gResized) return false;
    gResized = 0;
    return true;
}

[[gnu::hot]] bool SignalRelay::takeSuspendRequest() const {
    if (!gSuspendAsked) return false;
    gSuspendAsked = 0;
    return true;
}

[[gnu::hot]] bool SignalRelay::pending() const {
    return gStopSignal != 0 || gResized || gSuspendAsked || gContinued;
}

bool SignalRelay::stopOrSuspendPending() const { return gStopSignal != 0 || gSuspendAsked; }

[[gnu::hot]] bool SignalRelay::takeContinued() const {
    if (!gContinued) return false;
    gContinued = 0;
    return true;
}

void SignalRelay::suspendProcess() const {
    struct sigaction dfl {}, mine {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    // Our own handler would only set a flag, so the default action stands in while the process
    // stops.
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t set, before;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &set, &before);
    // The process stops here and goes on from this point after SIGCONT.
    raise(SIGTSTP);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    // Set by hand as well, because onContinue is not installed when SIGCONT was ignored at the
    // start.
    gContinued = 1;
}

void armCrashRestore(int outputFd, int inputFd, const std::string& reset,
                     const struct termios* modes, int savedStderr, int flagsFd, int flags) {
    // Disarmed while the fields change, so that a crash halfway does not restore from a mixture of
    // old and new values.
    gCrashArmed = 0;
    gCrashOutputFd = outputFd;
    gCrashInputFd = inputFd;
    gResetLength = std::min(reset.size(), sizeof gResetSequence);
    std::memcpy(gResetSequence, reset.data(), gResetLength);
    gCrashHaveModes = modes != nullptr;
    if (modes) gCrashModes = *modes;
    gCrashSavedStderr = savedStderr;
    gCrashFlagsFd = flagsFd;
    gCrashFlags = flags;
    gCrashArmed = 1;
}

void disarmCrashRestore() { gCrashArmed = 0; }

bool inForegroundOf(int fd) {
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

TerminalStopsHeld::TerminalStopsHeld() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    // The earlier mask is kept and put back whole, so a SIGTTOU that was already blocked stays
    // blocked afterwards, also in nested uses.
    pthread_sigmask(SIG_BLOCK, &ttou, &before_);
}

TerminalStopsHeld::~TerminalStopsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace mk
