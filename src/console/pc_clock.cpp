#include "console/pc_clock.hpp"

namespace mk {
namespace {
// A tick is 65536 / 1193182 s, that is 2^15 x 10^9 / 596591 ns. The sums
// below stay within 64 bits for any time a clock reads (no 128-bit
// division, which is a call into the compiler's run-time library).
constexpr long long kTimerHalf = 596591;                // 1193182 / 2
constexpr long long kNanosPerSecond = 1'000'000'000LL;
constexpr long long kScale = 32768;                     // 2^15
}  // namespace

[[gnu::hot]] long ticksAt(std::chrono::nanoseconds sinceOrigin) {
    const long long ns = sinceOrigin.count();
    if (ns < 0) return 0;
    // ns x 596591 / (2^15 x 10^9), rounded down, split at whole seconds.
    const long long perSeconds = ns / kNanosPerSecond * kTimerHalf;
    const long long rest = ns % kNanosPerSecond;
    const long long whole = perSeconds / kScale;
    const long long left = perSeconds % kScale;
    return static_cast<long>(whole + (left * kNanosPerSecond + rest * kTimerHalf) / (kScale * kNanosPerSecond));
}

[[gnu::hot]] std::chrono::nanoseconds startOfTick(long tick) {
    if (tick <= 0) return std::chrono::nanoseconds(0);
    // tick x 2^15 x 10^9 / 596591, rounded up, split at whole periods of
    // 596591 ticks (2^15 x 10^9 ns each).
    const long long periods = tick / kTimerHalf;
    const long long scaled = tick % kTimerHalf * kScale;
    const long long ns = periods * kScale * kNanosPerSecond + scaled / kTimerHalf * kNanosPerSecond +
                         (scaled % kTimerHalf * kNanosPerSecond + kTimerHalf - 1) / kTimerHalf;
    return std::chrono::nanoseconds(ns);
}

}  // namespace mk
