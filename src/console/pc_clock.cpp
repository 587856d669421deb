/*
 * Converts between elapsed nanoseconds and ticks with opposite roundings, down to a tick and up to
 * a nanosecond, so that the start of tick n reads as n again.
 */
#include "console/pc_clock.hpp"

namespace mk {
namespace {
constexpr long long kTimerHz = 1193182;
constexpr long long kNanosPerTickNumerator = 65536'000'000'000LL;  // over kTimerHz
}  // namespace

long ticksAt(std::chrono::nanoseconds sinceOrigin) {
    // In 64 bits the product with kTimerHz would overflow after little more than two hours.
    const __int128 ns = sinceOrigin.count();
    if (ns < 0) return 0;
    return static_cast<long>(ns * kTimerHz / kNanosPerTickNumerator);
}

std::chrono::nanoseconds startOfTick(long tick) {
    if (tick <= 0) return std::chrono::nanoseconds(0);
    const __int128 ns =
        (static_cast<__int128>(tick) * kNanosPerTickNumerator + kTimerHz - 1) / kTimerHz;
    return std::chrono::nanoseconds(static_cast<long long>(ns));
}

}  // namespace mk
