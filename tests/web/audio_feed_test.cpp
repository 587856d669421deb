#include <gtest/gtest.h>

#include <cmath>

#include "web/audio_feed.hpp"

namespace mk::web {
namespace {

struct Block {
    std::size_t count;
    double at;
    double energy;
};

class AudioFeedTest : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;
    static constexpr double kBlockSeconds = static_cast<double>(AudioFeed::kBlock) / kRate;

    // Keeps the length, start time and sum of squares of each block; the sum is enough to tell
    // sound from silence.
    void pump(double now) {
        feed.pump(now, [&](const float* s, std::size_t n, double at) {
            double e = 0;
            for (std::size_t i = 0; i < n; ++i) e += s[i] * s[i];
            blocks.push_back({n, at, e});
        });
    }

    AudioFeed feed{kRate};
    std::vector<Block> blocks;
};

TEST_F(AudioFeedTest, SilenceAsksForNothing) {
    pump(1.0);
    EXPECT_TRUE(blocks.empty());
    EXPECT_FALSE(feed.nextPump());
}

TEST_F(AudioFeedTest, BlocksJoinFromJustAheadOfTheClockAndOnlyALeadIsRendered) {
    ASSERT_TRUE(feed.push(440, 18.2));  // about a second
    pump(2.0);
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(blocks[0].at, 2.0 + AudioFeed::kStartDelay, 1e-9);
    EXPECT_DOUBLE_EQ(blocks[0].at * kRate, std::round(blocks[0].at * kRate)) << "on a whole sample";
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_NEAR(blocks[i].at, blocks[i - 1].at + kBlockSeconds, 1e-12);
    const double end = blocks.back().at + kBlockSeconds;
    EXPECT_GE(end, 2.0 + AudioFeed::kLead);
    // Together with the check above, this means that pumping stops at the first block that reaches
    // the lead: one block fewer would fall short, one more would be too many.
    EXPECT_LT(end, 2.0 + AudioFeed::kLead + kBlockSeconds);
    EXPECT_GT(blocks[1].energy, 0);

    // Due again when the low-water mark is reached, and then continues
    // where it left off.
    const auto due = feed.nextPump();
    ASSERT_TRUE(due);
    EXPECT_DOUBLE_EQ(*due, end - AudioFeed::kLowWater);
    blocks.clear();
    pump(*due);
    ASSERT_FALSE(blocks.empty());
    EXPECT_DOUBLE_EQ(blocks[0].at, end);
}

TEST_F(AudioFeedTest, ATonePlaysOutThenNothingIsDue) {
    ASSERT_TRUE(feed.push(880, 1));  // one tick, 55 ms
    for (double now = 0; now < 1.0 && feed.nextPump(); now = *feed.nextPump()) pump(now);
    EXPECT_FALSE(feed.nextPump());
    std::size_t samples = 0;
    for (const Block& b : blocks) samples += b.count;
    // One tick at 48000 samples a second is 48000 / 18.2, or 2637 whole samples; the blocks may
    // hold more, since the tone need not end on a block boundary.
    EXPECT_GE(samples, static_cast<std::size_t>(kRate / 18.2));
}

// Two short beeps asked 50 ms apart, each handed over whole at once: the
// second follows the first, on a whole sample, as it would from a queue;
// and a tone asked after the first has played out starts afresh.
TEST_F(AudioFeedTest, AToneAskedWhileTheLastStillPlaysFollowsIt) {
    const double beep = 1.5 / 18.2065;  // 82 ms, shorter than the lead
    ASSERT_TRUE(feed.push(880, 1.5));
    pump(1.0);
    EXPECT_FALSE(feed.nextPump()) << "the first beep was handed over whole";
    ASSERT_FALSE(blocks.empty());
    const double first = blocks.front().at;
    const Block last = blocks.back();
    const double end = last.at + static_cast<double>(last.count) / kRate;
    EXPECT_NEAR(end, first + beep, 2.0 / kRate) << "the silence after the sound is not handed over";
    EXPECT_GT(last.energy, 0);

    blocks.clear();
    ASSERT_TRUE(feed.push(660, 1.5));
    pump(1.05);
    ASSERT_FALSE(blocks.empty());
    EXPECT_DOUBLE_EQ(blocks.front().at, end) << "the second beep starts where the first ends";
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_NEAR(blocks[i].at, blocks[i - 1].at + static_cast<double>(blocks[i - 1].count) / kRate, 1e-12);
    const double secondEnd = blocks.back().at + static_cast<double>(blocks.back().count) / kRate;

    blocks.clear();
    ASSERT_TRUE(feed.push(440, 1));
    pump(secondEnd + 0.5);
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(blocks.front().at, secondEnd + 0.5 + AudioFeed::kStartDelay, 1e-9);
}

TEST_F(AudioFeedTest, FallingBehindRestartsAheadOfTheClock) {
    // 100 ticks last about 5.5 seconds, far more than the first pump renders, so there is still
    // sound queued when the clock jumps to 5.0.
    ASSERT_TRUE(feed.push(440, 100));
    pump(0.0);
    blocks.clear();
    pump(5.0);  // the page was asleep far past the blocks it had
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(blocks[0].at, 5.0 + AudioFeed::kStartDelay, 1e-9);
}

TEST_F(AudioFeedTest, ClearForgetsTheQueue) {
    ASSERT_TRUE(feed.push(440, 100));
    pump(0.0);
    feed.clear();
    EXPECT_FALSE(feed.nextPump());
    blocks.clear();
    pump(0.1);
    EXPECT_TRUE(blocks.empty());
    // The next tone starts afresh.
    ASSERT_TRUE(feed.push(440, 1));
    // The start is counted from this pump's clock, not from the end of the blocks handed out
    // before the clear.
    pump(0.2);
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(blocks[0].at, 0.2 + AudioFeed::kStartDelay, 1e-9);
}

}  // namespace
}  // namespace mk::web
