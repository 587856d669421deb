// The clock of a console on a real machine: the steady clock counted from
// the moment the console was made, which is where its PC clock starts.
#pragma once

#include <time.h>

#include <chrono>

namespace mk {

// The steady clock's reading (CLOCK_MONOTONIC, as std::chrono::steady_clock
// reads it), made inline: a blink's wake reads the clock a few times, and
// the C++ library's own function lies on a page of its own, far from the
// rest of the wake's code.
inline std::chrono::steady_clock::time_point steadyNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

class SteadyClock {
public:
    using Clock = std::chrono::steady_clock;

    std::chrono::nanoseconds sinceStart() const { return since(steadyNow()); }
    // A moment of the steady clock as a time since the start.
    std::chrono::nanoseconds since(Clock::time_point t) const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t - origin_);
    }

private:
    Clock::time_point origin_ = steadyNow();
};

}  // namespace mk
