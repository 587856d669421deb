// The host core under every front end: when a wait wakes (a pure function
// of what is due), the picture's pixel as a text cell, the click path from
// a press at a cell to the keys in the type-ahead buffer, and the tone
// queue's room, all run here on the headless console, which is the core on
// a virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "console/press_zones.hpp"
#include "headless/headless_console.hpp"
#include "host/screen_cell.hpp"
#include "host/wake_schedule.hpp"
#include "sound/tone_player.hpp"
#include "sound/tone_synth.hpp"

namespace mk {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Moment = std::optional<nanoseconds>;

// nextWake takes the smallest of the moments that are present and gives none only when all four
// are absent. An absent source must not count as zero, or a front end with nothing due would wake
// at once. Zero itself is a real moment, as the last row checks.
TEST(WakeSchedule, TheEarliestOfWhatIsDue) {
    const Moment none;
    struct Case {
        const char* what;
        Moment deadline, toneRoom, picture, frontEnd, wake;
    };
    // The three are distinct and rising, so the expected value shows which source won. A row with
    // two equal moments cannot tell them apart and checks only the time.
    const nanoseconds a = milliseconds(100), b = milliseconds(229), c = milliseconds(250);
    const Case cases[] = {
        {"nothing due: no wake at all", none, none, none, none, none},
        {"a pause alone", a, none, none, none, a},
        {"room for a tone alone", none, b, none, none, b},
        {"a blink phase alone", none, none, c, none, c},
        {"the lone Escape alone", none, none, none, a, a},
        {"a pause that ends before the blink", a, none, c, none, a},
        {"a blink before the pause's end", c, none, b, none, b},
        {"room for a tone before the blink", none, a, c, none, a},
        {"the lone Escape before all else", c, b, c, milliseconds(1), milliseconds(1)},
        {"two at the same moment", b, none, b, none, b},
        {"at the start", nanoseconds(0), a, b, c, nanoseconds(0)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(nextWake({k.deadline, k.toneRoom, k.picture, k.frontEnd}), k.wake) << k.what;
}

// The picture's moment is reported only when it comes strictly before the program's own, which is
// the earliest of deadline, toneRoom and frontEnd. With a deadline at 229 ms, a blink at 100 ms
// gives both moments, while a blink at 229 ms gives the program's alone, since the program then
// shows the new phase itself.
TEST(WakeSchedule, TheProgramsMomentApartFromThePictures) {
    const Moment none;
    struct Case {
        const char* what;
        Moment deadline, toneRoom, picture, frontEnd, program, shown;
    };
    const nanoseconds a = milliseconds(100), b = milliseconds(229), c = milliseconds(250);
    const Case cases[] = {
        {"nothing due: neither", none, none, none, none, none, none},
        {"a blink while waiting for a key: the picture's alone", none, none, b, none, none, b},
        {"a pause alone", a, none, none, none, a, none},
        {"a blink before the pause's end", c, none, b, none, c, b},
        {"a pause that ends before the blink: the program shows it", a, none, c, none, a, none},
        {"a blink at the pause's end: the program shows it", b, none, b, none, b, none},
        {"room for a tone before the blink", none, a, c, none, a, none},
        {"a blink before room for a tone", none, c, b, none, c, b},
        {"the page's sound before the blink", none, none, c, a, a, none},
        {"a blink before the page's sound", none, none, a, b, b, a},
        {"the earliest of the program's own", c, b, a, c, b, a},
    };
    for (const Case& k : cases) {
        // The braces fill the sources by position, with the picture third. Swapping it with a
        // neighbour would still compile and would leave nextWake unchanged, but would give
        // sleepMoments the wrong split.
        const WakeSources due{k.deadline, k.toneRoom, k.picture, k.frontEnd};
        const SleepMoments moments = sleepMoments(due);
        EXPECT_EQ(moments.program, k.program) << k.what;
        EXPECT_EQ(moments.picture, k.shown) << k.what;
        // Woken for both, a front end wakes as it did for the earliest.
        EXPECT_EQ(nextWake(moments), nextWake(due)) << k.what;
    }
}

// Rounding goes up because a timeout cut down to whole milliseconds would end before the moment,
// with nothing due yet. One nanosecond ahead therefore gives 1, while a moment that is now or past
// gives 0. -1 stands for waiting without a limit.
TEST(WakeSchedule, AWakeAsATimeoutNeverEarly) {
    struct Case {
        const char* what;
        Moment wake;
        nanoseconds now;
        int timeout;
    };
    // The last row is a hundred years of 365 days, 3,153,600,000,000 ms. That still fits in 64-bit
    // nanoseconds but not in an int, so the result must be held at the largest int instead of
    // wrapping to a negative or short timeout.
    const Case cases[] = {
        {"no wake: until an event", std::nullopt, nanoseconds(5), -1},
        {"a moment passed", nanoseconds(10), nanoseconds(20), 0},
        {"the moment now", nanoseconds(20), nanoseconds(20), 0},
        {"a nanosecond ahead rounds up", nanoseconds(21), nanoseconds(20), 1},
        {"whole milliseconds stay", milliseconds(55), milliseconds(5), 50},
        {"a part of one rounds up", milliseconds(55) + nanoseconds(1), milliseconds(5), 51},
        {"far ahead: held in an int", std::chrono::hours(24 * 365 * 100), nanoseconds(0), 2147483647},
    };
    for (const Case& k : cases) EXPECT_EQ(timeoutMilliseconds(k.wake, k.now), k.timeout) << k.what;
}

// The picture is 720 by 400 pixels and cells count from 1, row first. A row is 16 pixels high, and
// a column is 720 / columns wide: 9 pixels at 80 columns, 18 at 40. Pixel 719,399 at 80 columns
// gives row 399 / 16 + 1 = 25 and column 719 / 9 + 1 = 80.
TEST(ScreenCell, APixelOfThePictureAsItsCell) {
    struct Case {
        int x, y, columns;
        std::optional<TextCell> cell;
    };
    // The negative pixels need a check of their own, because integer division truncates towards
    // zero: -1 / 9 is 0, which would pass for the first column.
    const Case cases[] = {
        {0, 0, 80, TextCell{1, 1}},     {8, 15, 80, TextCell{1, 1}},     {9, 15, 80, TextCell{1, 2}},
        {8, 16, 80, TextCell{2, 1}},    {719, 399, 80, TextCell{25, 80}}, {17, 0, 40, TextCell{1, 1}},
        {18, 0, 40, TextCell{1, 2}},    {719, 399, 40, TextCell{25, 40}}, {720, 0, 80, std::nullopt},
        {0, 400, 80, std::nullopt},     {-1, 0, 80, std::nullopt},        {0, -1, 40, std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(cellAtPicturePixel(k.x, k.y, k.columns), k.cell) << k.x << "," << k.y << " of " << k.columns;
}

// The keys waiting in the core's buffer, read out.
std::string keysIn(HeadlessConsole& console) {
    std::string s;
    // An empty key means that nothing is waiting. Reading takes the keys out, so a second call
    // sees only what arrived after the first.
    for (Key k = console.readKey(); !k.empty(); k = console.readKey()) s += "[" + describe(k) + "]";
    return s;
}

// Presses as a front end reports them, at text cells, through the core.
TEST(HostClicks, APressAndAReleaseOnOneZoneGiveItsKeys) {
    using Pointer = HostConsole::Pointer;
    struct Step {
        bool down;
        std::optional<TextCell> cell;
        Pointer pointer = Pointer::mouse;
    };
    // The text "1. Een" is six characters from column 28, so eenEnd at column 33 is its last cell.
    const std::optional<TextCell> een = TextCell{15, 28}, eenEnd = TextCell{15, 33}, twee = TextCell{16, 29},
                                  off = std::nullopt, blank = TextCell{1, 1};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* keys;
    };
    // Keys come at the release, and only when the same pointer's press was on the same zone. In
    // the last row the finger lifts without having pressed, which gives nothing and must leave the
    // mouse's press standing for its own release.
    const Case cases[] = {
        {"a click on a line", {{true, een}, {false, een}}, "[1]"},
        {"pressed and released apart on one line", {{true, een}, {false, eenEnd}}, "[1]"},
        {"pressed on one line, released on the other", {{true, een}, {false, twee}}, ""},
        {"released without a press", {{false, een}}, ""},
        {"on a cell of no zone", {{true, blank}, {false, blank}}, ""},
        {"pressed off the screen", {{true, off}, {false, een}}, ""},
        {"released off the screen", {{true, een}, {false, off}}, ""},
        {"two clicks", {{true, een}, {false, een}, {true, twee}, {false, twee}}, "[1][2]"},
        {"a finger and the mouse apart",
         {{true, een, Pointer::touch}, {true, twee}, {false, een, Pointer::touch}, {false, twee}},
         "[1][2]"},
        {"a finger lifted where the mouse was pressed",
         {{true, twee}, {false, twee, Pointer::touch}, {false, twee}},
         "[2]"},
    };
    for (const Case& c : cases) {
        // A new console for each case keeps a press left unreleased, or keys left unread, out of
        // the next one.
        HeadlessConsole console;
        PressZones zones;
        zones.zones.push_back(textZone(15, 28, "1. Een", {"1"}, "Een"));
        zones.zones.push_back(textZone(16, 28, "2. Twee", {"2"}, "Twee"));
        console.declarePressZones(std::move(zones));
        for (const Step& s : c.steps) {
            if (s.down)
                console.pointerDown(s.cell, s.pointer);
            else
                console.pointerUp(s.cell, s.pointer);
        }
        EXPECT_EQ(keysIn(console), c.keys) << c.what;
    }
}

TEST(HostClicks, AClickIsOfTheDeclarationPressedOnAndItsKeysGoWholeOrNotAtAll) {
    HeadlessConsole console;
    PressZones zones;
    zones.zones.push_back(textZone(15, 28, "1. Een", {"1", "2"}, "Een"));
    // Passed as a copy, unlike the move in the test above, because zones is changed and declared
    // again below.
    console.declarePressZones(zones);
    // A new declaration between press and release: no click, though the
    // zone is the same.
    console.pointerDown(TextCell{15, 28});
    zones.spoken = "Kies een mogelijkheid.";
    console.declarePressZones(zones);
    const HostConsole::Click stale = console.pointerUp(TextCell{15, 28});
    EXPECT_EQ(stale.zone, nullptr);
    EXPECT_FALSE(stale.pushed);
    // Fourteen keys waiting: two more do not fit, so neither goes in.
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(console.keyArrived("a"));
    console.pointerDown(TextCell{15, 30});
    const HostConsole::Click full = console.pointerUp(TextCell{15, 30});
    // A zone with pushed false means the click counted but its keys found no room, whereas the
    // stale click above has no zone at all. The assertion stops the test here on null, as the next
    // line dereferences it.
    ASSERT_NE(full.zone, nullptr);
    EXPECT_EQ(full.zone->label, "Een");
    EXPECT_FALSE(full.pushed);
    // One place was still free, so the zone's first key alone would have fitted. That "b" gets in
    // shows that "1" was not left behind.
    EXPECT_TRUE(console.keyArrived("b"));
    EXPECT_FALSE(console.keyArrived("c"));  // the fifteenth is the last
    EXPECT_EQ(keysIn(console), "[a][a][a][a][a][a][a][a][a][a][a][a][a][a][b]");
    // Cancelled between press and release: no click.
    console.pointerDown(TextCell{15, 28});
    console.cancelPointers();
    EXPECT_FALSE(console.pointerUp(TextCell{15, 28}).pushed);
    // Cancelling drops only the press in progress: the zones stay declared and the next click
    // works. The buffer was emptied by keysIn above, so both keys fit.
    console.pointerDown(TextCell{15, 28});
    EXPECT_TRUE(console.pointerUp(TextCell{15, 28}).pushed);
    EXPECT_EQ(keysIn(console), "[1][2]");
}

// The queue of 32 is one rule: the headless console waits for room where
// the device's synthesiser and the silent player refuse a tone.
TEST(HostTones, TheHeadlessQueueHoldsWhatTheFrontEndsQueuesHold) {
    // Nothing takes samples from the synthesiser between pushes, so the queue only fills and the
    // loop ends at the first refusal.
    std::size_t synthHolds = 0;
    ToneSynth synth(48000);
    while (synth.push(500, 4)) ++synthHolds;
    std::size_t silentHolds = 0;
    const std::unique_ptr<TonePlayer> silent = makeSilentTonePlayer();
    while (silent->tryPlay(500, 4000)) ++silentHolds;
    HeadlessConsole console;
    std::size_t headlessHolds = 0;
    // tone() on the headless console does not refuse but moves the virtual clock on until there is
    // room, so a clock that has left 0 marks a full queue.
    while (console.now() == 0) {
        console.tone(500, 4);
        // The call that had to wait is not counted: 32 tones leave the clock at 0, and the 33rd
        // moves it to 4 and ends the loop. Without this check the count would be 33.
        if (console.now() == 0) ++headlessHolds;
    }
    EXPECT_EQ(headlessHolds, synthHolds);
    EXPECT_EQ(headlessHolds, silentHolds);
    EXPECT_EQ(headlessHolds, 32u);  // the PC's own
    EXPECT_EQ(console.now(), 4);    // the first tone's end made room
}

}  // namespace
}  // namespace mk
