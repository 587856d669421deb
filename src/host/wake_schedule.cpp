/*
 * Picks the earliest of several optional moments, over all sources or split between program and
 * picture, and turns it into a millisecond timeout.
 */
#include "host/wake_schedule.hpp"

#include <climits>

namespace mk {

[[gnu::hot]] std::optional<std::chrono::nanoseconds> nextWake(const WakeSources& sources) {
    std::optional<std::chrono::nanoseconds> wake;
    for (const auto& t : {sources.deadline, sources.toneRoom, sources.picture, sources.frontEnd})
        if (t && (!wake || *t < *wake)) wake = t;
    return wake;
}

[[gnu::hot]] SleepMoments sleepMoments(const WakeSources& sources) {
    SleepMoments moments;
    WakeSources program = sources;
    program.picture.reset();
    moments.program = nextWake(program);
    // Strictly earlier: a picture change at the program's own moment is dropped. So a picture
    // moment that is set comes first, and nextWake(SleepMoments) need not compare.
    if (sources.picture && (!moments.program || *sources.picture < *moments.program))
        moments.picture = sources.picture;
    return moments;
}

[[gnu::hot]] std::optional<std::chrono::nanoseconds> nextWake(const SleepMoments& moments) {
    return moments.picture ? moments.picture : moments.program;
}

[[gnu::hot]] int timeoutMilliseconds(std::optional<std::chrono::nanoseconds> wake, std::chrono::nanoseconds now) {
    if (!wake) return -1;
    if (*wake <= now) return 0;
    // With 0.3 ms left this gives 1; truncating would give 0 and a wait that returns early.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace mk
