// The clock of a console on a real machine: the steady clock counted from
// the moment the console was made, which is where its PC clock starts.
#pragma once

#include <chrono>

namespace mk {

class SteadyClock {
public:
    using Clock = std::chrono::steady_clock;

    std::chrono::nanoseconds sinceStart() const { return since(Clock::now()); }
    // A moment of the steady clock as a time since the start.
    std::chrono::nanoseconds since(Clock::time_point t) const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t - origin_);
    }

private:
    Clock::time_point origin_ = Clock::now();
};

}  // namespace mk
