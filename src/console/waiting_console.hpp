// What every console on a real machine shares: the PC clock counted from
// the console's start, and waits that sleep until something is due. A
// front end says how long it has run, how it catches up with what happened
// meanwhile, and how it sleeps; the waits are built on that alone.
#pragma once

#include <chrono>
#include <optional>

#include "console/console.hpp"

namespace mk {

class WaitingConsole : public Console {
public:
    // Returns only with a key: until one comes, sleeps, waking only for what
    // the front end must show or answer.
    Key pollKey() override;
    // Sleeps until the tick `ticks` on, catching up after every wake.
    void waitTicks(long ticks) override;
    long now() const override;

protected:
    using Console::Console;

    // Time since the console started, on a monotonic clock.
    virtual std::chrono::nanoseconds sinceStart() const = 0;
    // Acts on what happened meanwhile (a signal, a resize, a closed window:
    // may throw ProgramTerminated) and shows what changed on the screen.
    virtual void refresh() = 0;
    // Sleeps until `deadline` (since the start; none: for as long as nothing
    // happens), waking earlier for a key, which goes into the type-ahead
    // buffer, or for anything else the front end must see to.
    virtual void sleepUntil(std::optional<std::chrono::nanoseconds> deadline) = 0;
    // False once the front end has given the machine back: a wait for a key
    // then returns at once.
    virtual bool canWait() const { return true; }
};

}  // namespace mk
