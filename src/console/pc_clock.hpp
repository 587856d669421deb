// The PC timer's clock ticks (1193182 / 65536 a second) counted on a
// monotonic clock: which tick a moment falls in, and when a tick begins.
// Whole-number arithmetic throughout, so a tick never begins before the
// moment that reads it.
#pragma once

#include <chrono>

namespace mk {

// The tick that reads at `sinceOrigin` after the clock started (0 for the
// first 54.9 ms).
long ticksAt(std::chrono::nanoseconds sinceOrigin);
// The first nanosecond at which `ticksAt` reads `tick`.
std::chrono::nanoseconds startOfTick(long tick);

}  // namespace mk
