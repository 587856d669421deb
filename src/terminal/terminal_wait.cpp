#include "terminal/terminal_wait.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>

#include "host/steady_clock.hpp"
#include "posix/signals.hpp"
#include "posix/wake_set.hpp"
#include "sound/tone_player.hpp"
#include "terminal/terminal_keyboard.hpp"

namespace mk {

[[gnu::hot]] bool sleepOnTerminal(WakeSet& wakes, const SignalRelay& signals, TerminalKeyboard& keyboard, TonePlayer& tones,
                     int timeout) {
    // A signal noted while an update waited for the terminal has had its
    // wake-up taken already.
    if (signals.pending()) timeout = 0;
    // The tone player has a descriptor once it has been loaded.
    wakes.watch(0, signals.wakeFd());
    wakes.watch(1, STDIN_FILENO);
    wakes.watch(2, tones.wakeFd());
    std::array<WakeSet::Ready, WakeSet::kSlots> ready;
    const int n = wakes.wait(timeout, ready);
    if (n > 0 && (ready[0].events & POLLIN)) signals.clearWake();
    if (n > 0 && (ready[2].events & POLLIN)) tones.tend();  // SDL's audio to end after a silence
    if (n > 0 && (ready[1].events & (POLLHUP | POLLERR | POLLNVAL))) return false;
    // Readable with nothing to read: the terminal has gone away.
    if (n > 0 && (ready[1].events & POLLIN) && keyboard.readAvailable() != TerminalKeyboard::Input::read)
        return false;
    if (n >= 0) keyboard.waitLooked();  // the look before a key is read need not look again
    keyboard.expire();
    return true;
}

[[gnu::hot]] bool catchUpOnTerminal(TerminalKeyboard& keyboard) {
    const bool gone = keyboard.readUnlessLooked() == TerminalKeyboard::Input::gone;
    keyboard.expire();
    return !gone;
}

[[gnu::hot]] std::optional<std::chrono::nanoseconds> keyboardDeadline(const TerminalKeyboard& keyboard, const SteadyClock& clock) {
    const auto due = keyboard.deadline();
    if (!due) return std::nullopt;
    return clock.since(*due);
}

}  // namespace mk
