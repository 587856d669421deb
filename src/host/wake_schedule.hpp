// When a front end's wait must wake, as a pure function: the earliest of
// what is due, each a moment since the console started (none: nothing of
// that kind is due), and that moment as a timeout for the event source.
#pragma once

#include <chrono>
#include <optional>

namespace mk {

struct WakeSources {
    // The end of a pause (the tick it ends on).
    std::optional<std::chrono::nanoseconds> deadline;
    // Room in the tone queue: the end of the oldest unfinished tone.
    std::optional<std::chrono::nanoseconds> toneRoom;
    // The picture's next change by itself: a blink or cursor phase.
    std::optional<std::chrono::nanoseconds> picture;
    // What the front end must see to itself (the terminal's lone Escape,
    // the page's next block of sound).
    std::optional<std::chrono::nanoseconds> frontEnd;
};

// The earliest of the sources; none when nothing is due.
std::optional<std::chrono::nanoseconds> nextWake(const WakeSources& sources);

// A sleep's two moments, for a front end that can change its picture
// without the program (the page): when the program itself must run again
// (a pause's end, room for a tone, the front end's own moment), and the
// picture's next change before that. The program shows the screen whenever
// it runs, so a change at or after its moment is none.
struct SleepMoments {
    std::optional<std::chrono::nanoseconds> program;
    std::optional<std::chrono::nanoseconds> picture;
};
SleepMoments sleepMoments(const WakeSources& sources);
// The earlier of the two: where a front end wakes the program for both.
std::optional<std::chrono::nanoseconds> nextWake(const SleepMoments& moments);

// `wake` as the milliseconds a wait may sleep from `now`, rounded up so that
// it never wakes before its time: -1 for no wake (sleep until an event), 0
// for a moment already reached.
int timeoutMilliseconds(std::optional<std::chrono::nanoseconds> wake, std::chrono::nanoseconds now);

}  // namespace mk
