// The terminal's lazy tone player: nothing is loaded before the first tone,
// the load is tried once, and then the real player takes every call; with
// nothing loaded the tones keep their pace in silence.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "sdl_module/lazy_tone_player.hpp"

namespace mk {
namespace {

using namespace std::chrono_literals;

struct Calls {
    int loads = 0;
    std::vector<double> played;
    int stops = 0;
    int tends = 0;
    bool room = true;
};

class FakePlayer final : public TonePlayer {
public:
    explicit FakePlayer(Calls& calls) : calls_(calls) {}
    bool tryPlay(double hz, double) override {
        if (!calls_.room) return false;
        calls_.played.push_back(hz);
        return true;
    }
    std::chrono::nanoseconds untilRoom() override { return 7ms; }
    void stop() override { ++calls_.stops; }
    int wakeFd() const override { return 42; }
    void tend() override { ++calls_.tends; }

private:
    Calls& calls_;
};

std::unique_ptr<TonePlayer> lazyOn(Calls& calls, bool loads) {
    return makeLazyTonePlayer([&calls, loads]() -> std::unique_ptr<TonePlayer> {
        ++calls.loads;
        if (!loads) return nullptr;
        return std::make_unique<FakePlayer>(calls);
    });
}

TEST(LazyTonePlayer, LoadsNothingUntilTheFirstToneAndThenHandsEveryCallOn) {
    Calls calls;
    auto player = lazyOn(calls, true);
    // What a front end does before any tone: the wait asks for the
    // descriptor, the end of the program stops the sound.
    EXPECT_EQ(player->wakeFd(), -1);
    player->tend();
    player->stop();
    EXPECT_EQ(calls.loads, 0);

    EXPECT_TRUE(player->tryPlay(440, 2));
    EXPECT_TRUE(player->tryPlay(880, 2));
    EXPECT_EQ(calls.loads, 1);
    EXPECT_EQ(calls.played, (std::vector<double>{440, 880}));
    // The wait now watches the real player's descriptor.
    EXPECT_EQ(player->wakeFd(), 42);
    player->tend();
    player->stop();
    EXPECT_EQ(calls.tends, 1);
    EXPECT_EQ(calls.stops, 1);
    calls.room = false;
    EXPECT_FALSE(player->tryPlay(440, 2));
    EXPECT_EQ(player->untilRoom(), 7ms);
}

TEST(LazyTonePlayer, WithoutTheRealPlayerTonesAreSilentAndTheLoadIsNotTriedAgain) {
    Calls calls;
    auto player = lazyOn(calls, false);
    // Tones of 10 s: 32 are taken, the 33rd waits for the first to end.
    const double tenSeconds = 182.0;
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(player->tryPlay(440, tenSeconds)) << i;
    EXPECT_FALSE(player->tryPlay(440, tenSeconds));
    const auto wait = player->untilRoom();
    EXPECT_GT(wait, 5s);
    EXPECT_LE(wait, 10s);
    EXPECT_EQ(player->wakeFd(), -1);
    EXPECT_EQ(calls.loads, 1);
    // Stopped, the queue is empty again.
    player->stop();
    EXPECT_TRUE(player->tryPlay(440, tenSeconds));
    EXPECT_EQ(calls.loads, 1);
}

}  // namespace
}  // namespace mk
