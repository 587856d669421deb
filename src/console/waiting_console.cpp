#include "console/waiting_console.hpp"

#include "console/pc_clock.hpp"

namespace mk {

long WaitingConsole::now() const { return ticksAt(sinceStart()); }

Key WaitingConsole::pollKey() {
    // Nothing in the game changes by itself while it waits for a key.
    for (;;) {
        Key key = readKey();
        if (!key.empty() || !canWait()) return key;
        sleepUntil(std::nullopt);
    }
}

void WaitingConsole::waitTicks(long ticks) {
    refresh();
    if (ticks <= 0) return;
    const long target = now() + ticks;
    const std::chrono::nanoseconds end = startOfTick(target);
    while (now() < target) {
        // Keys that arrive meanwhile go into the type-ahead buffer.
        sleepUntil(end);
        refresh();
    }
}

}  // namespace mk
