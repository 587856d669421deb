/*
 * Checks the clock that turns an elapsed time into 70 Hz frames and the frames into two blink
 * phases. The first test fixes where frames begin; the phase table then uses frameStart to reach a
 * frame, and the last test probes the phases just before and at the next change.
 */
#include <gtest/gtest.h>

#include <string>

#include "vga/blink_clock.hpp"

namespace mk::vga {
namespace {

using std::chrono::nanoseconds;

TEST(BlinkClock, FramesAreSeventiethsOfASecond) {
    EXPECT_EQ(frameAt(nanoseconds{-5}), 0);
    EXPECT_EQ(frameAt(nanoseconds{0}), 0);
    EXPECT_EQ(frameAt(nanoseconds{14'285'714}), 0);  // just before 1/70 s
    EXPECT_EQ(frameAt(nanoseconds{14'285'715}), 1);
    EXPECT_EQ(frameAt(std::chrono::seconds{1}), 70);
    // A hundred years is about 3.15e18 ns, and 70 times that no longer fits in 64 bits, so a plain
    // product would overflow here.
    EXPECT_EQ(frameAt(std::chrono::hours{24 * 365 * 100}), 70LL * 3600 * 24 * 365 * 100);
    for (std::int64_t frame : {1LL, 8LL, 69LL, 70LL, 71LL, 123'456'789LL}) {
        // A frame starts at its first whole nanosecond, rounded up: frame 1 at 14285715, with
        // 14285714 still in frame 0.
        EXPECT_EQ(frameAt(frameStart(frame)), frame);
        EXPECT_EQ(frameAt(frameStart(frame) - nanoseconds{1}), frame - 1);
    }
}

struct PhaseCase {
    std::int64_t frame;
    bool attributeOn;
    bool cursorOn;
};

class BlinkPhase : public ::testing::TestWithParam<PhaseCase> {};

// An even quotient of the frame by 16 (attribute) or 8 (cursor) means on: frame 24 gives 1 and 3,
// both off.
TEST_P(BlinkPhase, AttributeSixteenFramesCursorEight) {
    const PhaseCase& c = GetParam();
    const nanoseconds t = frameStart(c.frame);
    EXPECT_EQ(attributeBlinkOn(t), c.attributeOn);
    EXPECT_EQ(cursorBlinkOn(t), c.cursorOn);
}

INSTANTIATE_TEST_SUITE_P(BlinkClock, BlinkPhase,
                         ::testing::Values(PhaseCase{0, true, true}, PhaseCase{7, true, true},
                                           PhaseCase{8, true, false}, PhaseCase{15, true, false},
                                           PhaseCase{16, false, true}, PhaseCase{24, false, false},
                                           PhaseCase{31, false, false}, PhaseCase{32, true, true}),
                         [](const ::testing::TestParamInfo<PhaseCase>& info) {
                             return "frame_" + std::to_string(info.param.frame);
                         });

TEST(BlinkClock, NextChangeIsWhereThePhaseFlips) {
    EXPECT_EQ(nextCursorBlinkChange(nanoseconds{0}), frameStart(8));
    EXPECT_EQ(nextAttributeBlinkChange(nanoseconds{0}), frameStart(16));
    // Exactly at a change the next one is a whole phase later.
    EXPECT_EQ(nextCursorBlinkChange(frameStart(8)), frameStart(16));
    EXPECT_EQ(nextAttributeBlinkChange(frameStart(16)), frameStart(32));
    // 113 ms lies in frame 7, just before the cursor's change at frame 8; 3999999999 is one
    // nanosecond before frame 280, another cursor change.
    for (nanoseconds t : {nanoseconds{1}, nanoseconds{113'000'000}, nanoseconds{250'000'000},
                          nanoseconds{3'999'999'999}, nanoseconds{86'400'000'000'123}}) {
        const nanoseconds cursorNext = nextCursorBlinkChange(t);
        ASSERT_GT(cursorNext, t);
        EXPECT_EQ(cursorBlinkOn(cursorNext - nanoseconds{1}), cursorBlinkOn(t));
        EXPECT_NE(cursorBlinkOn(cursorNext), cursorBlinkOn(t));
        const nanoseconds attributeNext = nextAttributeBlinkChange(t);
        ASSERT_GT(attributeNext, t);
        EXPECT_EQ(attributeBlinkOn(attributeNext - nanoseconds{1}), attributeBlinkOn(t));
        EXPECT_NE(attributeBlinkOn(attributeNext), attributeBlinkOn(t));
    }
}

}  // namespace
}  // namespace mk::vga
