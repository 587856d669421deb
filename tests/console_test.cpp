#include <cstdio>
#include <gtest/gtest.h>

#include <cmath>

#include "console/cp437.hpp"
#include "console/key.hpp"
#include "console/rounding.hpp"
#include "console/type_ahead.hpp"
#include "game/text.hpp"
#include "headless/headless_console.hpp"
#include "sound/tone_synth.hpp"
#include "support/test_game.hpp"

namespace mk {
namespace {

TEST(Clock, PausesRoundToWholeTicks) {
    struct Case {
        double seconds;
        long ticks;
    };
    for (Case c : {Case{0.05, 1}, Case{0.25, 5}, Case{0.3, 5}, Case{0.5, 9}, Case{1.0, 18},
                   Case{0.0, 0}, Case{0.11, 2}}) {
        EXPECT_EQ(ticksForSeconds(c.seconds), c.ticks) << c.seconds;
    }
    // Rounded as std::lround rounds, at the halves and around them too.
    for (double ticks : {0.5, 1.5, 2.5, -0.5, -1.5, 0.49999999999999994, 2.4999999999999996, 1e15 + 0.5,
                         -7.25, 3.75, 4.5e18, 1e300}) {
        const double seconds = ticks / 18.20648;
        EXPECT_EQ(ticksForSeconds(seconds), std::lround(seconds * 18.20648)) << ticks;
    }
    for (double x : {0.0, -0.0, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994, 1.5, -2.5, 32766.5,
                     -32767.4, 4503599627370495.5, 4503599627370497.0, 0x1p61, -0x1p61})
        EXPECT_EQ(roundHalfAway(x), std::llround(x)) << x;
    EXPECT_EQ(roundHalfAway(0x1p63), LLONG_MIN);
    EXPECT_EQ(roundHalfAway(std::nan("")), LLONG_MIN);
    HeadlessConsole con;
    con.pause(0.25);
    con.pause(0.05);
    EXPECT_EQ(con.now(), 6);
}

TEST(Numbers, PlainAndScoreFormats) {
    EXPECT_EQ(formatPlain(5), " 5 ");
    EXPECT_EQ(formatPlain(100), " 100 ");
    EXPECT_EQ(formatPlain(-3), "-3 ");
    EXPECT_EQ(formatPlain(0), " 0 ");
    EXPECT_EQ(numberToString(10), " 10");
    EXPECT_EQ(numberToString(-7), "-7");
    EXPECT_EQ(formatScore(0), "  0.0");
    EXPECT_EQ(formatScore(0.5), "  0.5");
    EXPECT_EQ(formatScore(3), "  3.0");
    EXPECT_EQ(formatScore(10.5), " 10.5");
    EXPECT_EQ(formatScore(100), "100.0");
    // As printf's "%5.1f" over every score a match of 100 rounds can reach,
    // and where printf rounds and signs in its own way.
    auto printed = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%5.1f", v);
        return std::string(buffer);
    };
    for (int halves = 0; halves <= 400; ++halves) EXPECT_EQ(formatScore(halves / 2.0), printed(halves / 2.0));
    for (double v : {0.25, 0.35, 0.05, 0.15, 2.449, 9.96, 99.95, 999.94, 12345.6, -0.5, -0.04, -0.0, -12.25,
                     0.45, 1.05, 2.675, 123456789.25, 450359962737.05})
        EXPECT_EQ(formatScore(v), printed(v)) << v;
    // Every tie and near-tie of the tenths up to a thousand.
    for (int hundredths = 0; hundredths <= 100000; hundredths += 5) {
        const double v = hundredths / 100.0;
        EXPECT_EQ(formatScore(v), printed(v)) << v;
        EXPECT_EQ(formatScore(std::nextafter(v, 0.0)), printed(std::nextafter(v, 0.0))) << v;
        EXPECT_EQ(formatScore(std::nextafter(v, 1e9)), printed(std::nextafter(v, 1e9))) << v;
    }
    EXPECT_EQ(upperCase("aZ ëj9"), "AZ ëJ9");
}

TEST(DisplayMemory, WidthChangeClearsAndSetsLightGrey) {
    HeadlessConsole con;
    con.setColours(15, 4);
    con.writeAt(3, 3, "x");
    con.setTextMode(80);  // in force: nothing happens
    EXPECT_EQ(con.readCharacter(3, 3), 'x');
    EXPECT_EQ(con.foreground(), 15);
    con.setTextMode(40);
    EXPECT_EQ(con.width(), 40);
    EXPECT_EQ(con.readCharacter(3, 3), ' ');
    EXPECT_EQ(con.currentAttribute(), 0x07);
    // The 40-column screen keeps 2000 cells: 1000 shown, 1000 kept.
    con.writeAt(25, 40, "z");
    // Row 25, column 40 is cell 24 * 40 + 39 = 999 at this width; at 80 columns the same place
    // would be cell 1959.
    EXPECT_EQ(con.memory()[999].ch, 'z');
}

// Each change of the memory moves its stretch's count, and only that one;
// a clear, a scroll and a restore move them all.
TEST(DisplayMemory, ChangesMoveTheirStretchesCounts) {
    HeadlessConsole con;
    auto moved = [&](auto&& change) {
        // A copy taken before the change, since the counts themselves move on while the change
        // runs.
        const Console::StretchVersions before = con.stretchVersions();
        change();
        std::vector<int> stretches;
        for (int i = 0; i < Console::kStretches; ++i)
            if (con.stretchVersions()[i] != before[i]) stretches.push_back(i);
        return stretches;
    };
    // A stretch is 80 cells: row 3, column 80 is cell 2 * 80 + 79 = 239, in stretch 239 / 80 = 2.
    EXPECT_EQ(moved([&] { con.writeAt(3, 80, "x"); }), std::vector<int>{2});
    EXPECT_EQ(moved([&] { con.writeAt(4, 79, "xyz"); }), (std::vector<int>{3, 4}));  // wraps
    EXPECT_EQ(moved([&] { con.readCharacter(3, 80); }), std::vector<int>{});
    EXPECT_EQ(moved([&] { con.clearScreen(); }).size(), 25u);
    DisplayMemory saved;
    con.copyScreenOut(saved);
    EXPECT_EQ(moved([&] { con.copyScreenIn(saved); }).size(), 25u);
    con.setTextMode(40);
    // Stretches stay 80 cells long at 40 columns, so two screen rows share one: 999 / 80 = 12.
    EXPECT_EQ(moved([&] { con.writeAt(25, 40, "z"); }), std::vector<int>{12});  // cell 999
}

TEST(DisplayMemory, AttributesAndBlink) {
    // The background goes in the high four bits and the foreground in the low four: 4 * 16 + 15 =
    // 0x4F.
    EXPECT_EQ(makeAttribute(15, 4), 0x4F);
    // A foreground from 16 up means blinking: 31 is 16 + 15, so bit 0x80 is set and colour 15
    // remains, giving 0x8F.
    EXPECT_EQ(makeAttribute(31, 0), 0x8F);
    EXPECT_EQ(makeAttribute(0, 7), 0x70);
    EXPECT_EQ(makeAttribute(7, 12), 0x47);  // only the low three bits count
    HeadlessConsole con;
    con.setColours(31, 0);
    con.writeAt(25, 1, "Druk");
    EXPECT_EQ(con.readAttribute(25, 1), 0x8F);
}

TEST(DisplayMemory, WriteWrapsAndLineBreaks) {
    HeadlessConsole con;
    con.writeAt(1, 79, "abc");
    EXPECT_EQ(con.readCharacter(1, 80), 'b');
    EXPECT_EQ(con.readCharacter(2, 1), 'c');
    con.writeAt(5, 10, "H\nI");
    // The line break goes to column 1 of the next row, not to column 10 where the text began.
    EXPECT_EQ(con.readCharacter(6, 1), 'I');
    EXPECT_EQ(con.cursorRow(), 6);
    EXPECT_EQ(con.cursorColumn(), 2);
}

TEST(DisplayMemory, BadArgumentsReportAndAreSkipped) {
    HeadlessConsole con;
    std::vector<std::pair<int, int>> reports;
    // The handler returns normally, so the program carries on after each refused call and the
    // reports pile up.
    con.setFailureHandler([&](int code, int place) { reports.emplace_back(code, place); });
    // A good move first: the five calls after it are refused, and the cursor must still be in row
    // 4 at the end.
    con.moveCursor(4, 4);
    con.moveCursor(26, 1);
    con.writeAt(1, 81, "x");
    con.setColours(32, 0);
    con.tone(20, 1);
    con.setTextMode(60);
    ASSERT_EQ(reports.size(), 5u);
    for (auto& r : reports) EXPECT_EQ(r.first, failure::kIllegalFunctionCall);
    // Each step has its own place, and nothing of them took effect.
    EXPECT_NE(reports[0].second, reports[1].second);
    EXPECT_EQ(con.cursorRow(), 4);
    EXPECT_EQ(con.foreground(), 7);
    EXPECT_TRUE(con.tones().empty());
    EXPECT_EQ(con.width(), 80);
}

TEST(HeadlessKeys, ArriveAtTheirTicksAndPollsSleepOneTick) {
    HeadlessConsole con;
    con.keyAt(3, "a");
    con.keyAt(3, "b");
    EXPECT_EQ(con.readKey(), "");
    EXPECT_EQ(con.now(), 0);  // a read never waits
    // A poll that finds nothing sleeps one tick and looks again, so a loop of polls lets time
    // pass.
    EXPECT_EQ(con.pollKey(), "");
    EXPECT_EQ(con.now(), 1);
    con.waitTicks(2);
    EXPECT_EQ(con.pollKey(), "a");
    // Both keys came at tick 3 and wait in the buffer, so these two polls take no time.
    EXPECT_EQ(con.pollKey(), "b");
    EXPECT_EQ(con.now(), 3);
}

TEST(TypeAhead, HoldsFifteenKeysInOrderAndDropsTheRest) {
    TypeAhead buffer;
    // Twice round, so that the second fill wraps around the storage.
    // The keys: characters and extended keys alike.
    auto key = [](int i) { return i % 2 ? Key::character(static_cast<char>('a' + i)) : keys::extended(static_cast<std::uint8_t>(59 + i)); };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer.push(key(i)), i < 15) << i;
        EXPECT_EQ(buffer.size(), 15u);
        EXPECT_EQ(buffer.pop(), key(0));
        EXPECT_TRUE(buffer.push("x"));  // room for one again
        EXPECT_FALSE(buffer.push("y"));
        for (int i = 1; i < 15; ++i) EXPECT_EQ(buffer.pop(), key(i));
        EXPECT_EQ(buffer.pop(), "x");
        EXPECT_EQ(buffer.pop(), "");
        EXPECT_TRUE(buffer.empty());
        buffer.push("z");
        buffer.clear();
        EXPECT_EQ(buffer.size(), 0u);
    }
}

TEST(Key, ReadsAsTheKeyboardCallGivesIt) {
    // The game reads a key as 0, 1 or 2 characters (a 0 and the scan code);
    // a pick as 0, 0 and its place.
    struct Case {
        Key key;
        std::string view;
    };
    const Case cases[] = {
        {Key{}, ""},
        {"", ""},
        {keys::enter, "\r"},
        {keys::escape, "\x1b"},
        {keys::backspace, "\b"},
        {Key::character('J'), "J"},
        {"J", "J"},
        {Key::character(0x89), "\x89"},  // ë
        {Key::character(0), std::string(1, '\0')},
        {keys::up, std::string{'\0', 72}},
        {keys::f10, std::string{'\0', 68}},
        {Key::extended(0), std::string(2, '\0')},
        {Key::extended(131), std::string{'\0', '\x83'}},
        {Key::pick(1), std::string{'\0', '\0', 1}},
        {Key::pick(255), std::string{'\0', '\0', '\xff'}},
    };
    for (const Case& c : cases) {
        std::string view;
        for (std::size_t i = 0; i < c.key.size(); ++i) view += c.key[i];
        EXPECT_EQ(view, c.view) << c.key;
        EXPECT_EQ(c.key.empty(), c.view.empty());
        // Only a pick names a place.
        EXPECT_EQ(keys::pickedPlace(c.key), c.view.size() == 3 ? static_cast<unsigned char>(c.view[2]) : 0);
    }
    // Alike in their code, unlike in kind.
    EXPECT_NE(Key::character(72), keys::up);
    EXPECT_NE(Key::pick(72), keys::up);
    EXPECT_NE(Key::pick(13), keys::enter);
    EXPECT_NE(Key::character(0), Key{});
    EXPECT_EQ(describe(keys::up), "ext 72");
    EXPECT_EQ(describe(keys::pick(5)), "pick 5");
    EXPECT_EQ(describe("a"), "a");
    EXPECT_EQ(describe(keys::enter), "\\x0d");
}

TEST(HeadlessKeys, ABacklogBeyondTheKeyboardBufferIsLost) {
    HeadlessConsole con;
    // Forty keys typed at tick 5 while the program is busy until tick 10.
    std::vector<Key> typed;
    for (int i = 0; i < 40; ++i) typed.push_back(Key::character(static_cast<std::uint8_t>('A' + i)));
    con.keysAt(5, typed);
    con.keyAt(12, "!");
    con.waitTicks(10);
    EXPECT_EQ(con.keysLost(), 25u);
    EXPECT_EQ(con.keysLeft(), 16u);
    std::string read;
    for (Key k = con.readKey(); !k.empty(); k = con.readKey()) read += k[0];
    EXPECT_EQ(read, "ABCDEFGHIJKLMNO");
    // With room again, a later key is kept.
    EXPECT_EQ(con.pollKey(), "");
    EXPECT_EQ(con.pollKey(), "!");
    EXPECT_EQ(con.keysLost(), 25u);
}

TEST(HeadlessKeys, PollWithNothingLeftEndsTheTest) {
    HeadlessConsole con;
    con.setIdleLimit(50);
    // The idle limit turns a program that would poll forever into an exception, so a missing key
    // fails a test instead of hanging it.
    EXPECT_THROW(
        for (;;) con.pollKey(), OutOfInput);
    EXPECT_LE(con.now(), 51);
}

TEST(HeadlessTones, QueueHoldsThirtyTwoThenWaitsForRoom) {
    HeadlessConsole con;
    for (int i = 0; i < 32; ++i) con.tone(500, 2);
    EXPECT_EQ(con.now(), 0);
    con.tone(750, 2);  // the first tone must end before there is room
    EXPECT_EQ(con.now(), 2);
    ASSERT_EQ(con.tones().size(), 33u);
    // The record holds the tick at which the tone was queued, here 2, not the one at which it
    // sounds: 31 tones are still ahead of it.
    EXPECT_EQ(con.tones().back(), (ToneRecord{2, 750, 2}));
}

// The headless console keeps the front ends' queue of tones, not a copy of
// its rule: over tones of every length, rests, a queue filled again and
// again and a stop in the middle, it waits for room exactly when that queue
// is full, until its oldest tone has ended.
TEST(HeadlessTones, TheQueueIsTheFrontEndsOwn) {
    HeadlessConsole con;
    ToneSchedule rule;
    std::size_t waits = 0;
    for (int i = 0; i < 200; ++i) {
        if (i == 120) {  // the sound stopped: the queue is empty at once
            con.stopSound();
            rule.clear();
        }
        const double ticks = (i % 7 == 0) ? 0 : 0.5 + (i % 5) * 1.25;
        const double hz = i % 11 == 0 ? 30000 : 200 + i;
        long expected = con.now();
        if (rule.full(static_cast<double>(expected))) {
            expected = static_cast<long>(std::ceil(rule.roomAt()));
            ++waits;
        }
        con.tone(hz, ticks);
        ASSERT_EQ(con.now(), expected) << "tone " << i;
        rule.add(static_cast<double>(con.now()), ticks);
    }
    EXPECT_GT(waits, 100u);
    // Full at kToneQueueCapacity unfinished tones, whatever that number is.
    HeadlessConsole full;
    for (std::size_t i = 0; i < kToneQueueCapacity; ++i) full.tone(500, 4);
    EXPECT_EQ(full.now(), 0);
    full.tone(500, 4);
    EXPECT_EQ(full.now(), 4);
}

TEST(CodePage437, RoundTripsTheProgramsCharacters) {
    EXPECT_EQ(cp437("░▒▓│─┼═║╔╗╚╝é"), "\xB0\xB1\xB2\xB3\xC4\xC5\xCD\xBA\xC9\xBB\xC8\xBC\x82");
    EXPECT_EQ(cp437ToUtf8("\x82\xB2"), "é▓");
    // Characters outside the code page are dropped, not garbled.
    EXPECT_EQ(utf8ToCp437("a€b\xFF" "c"), "abc");
    // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
    // would become part of it.
    EXPECT_EQ(utf8ToCp437("Renée"), "Ren\x82" "e");
}

}  // namespace
}  // namespace mk
