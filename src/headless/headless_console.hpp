// A console without a terminal, for tests: the host core that every front
// end runs (type-ahead buffer, clicks through the press zones, waits, the
// wait for room in the tone queue) on a virtual clock that only moves when
// it is waited on (a pause advances time at once), with keys scripted to
// arrive at given ticks and a record of every tone with the tick it was
// queued at. Scripted keys go through the core's keyboard buffer of 15
// keys, as typed keys do on the PC: a key enters it when its tick has come,
// and one arriving while the buffer is full is lost; a scripted click is a
// press and a release at its cell. The tones go into the front ends' own
// queue of 32 (`ToneSchedule`), kept in ticks: a tone that finds it full
// waits in the core for room on the virtual clock.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "console/console.hpp"
#include "host/host_console.hpp"
#include "sound/tone_player.hpp"
#include "sound/tone_synth.hpp"

namespace mk {

// Thrown when the program waits for a key that the script will never
// deliver, or the virtual clock passes its limit: a test ends there.
struct OutOfInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToneRecord {
    long tick;  // when it was queued
    double hz;
    double ticks;
    bool operator==(const ToneRecord&) const = default;
};

class HeadlessConsole : public HostConsole {
public:
    explicit HeadlessConsole(bool monochrome = false) : HostConsole(monochrome), speaker_(*this) {}
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    // ---- the key script ----
    // Adds a key that arrives at `tick` (keys arriving at the same tick keep
    // their order). Once the clock has reached its tick the key enters the
    // keyboard buffer, or is lost when 15 keys are already waiting there.
    void keyAt(long tick, const Key& key);
    // Adds keys that arrive one after another, `gap` ticks apart, the first
    // at `tick` (default: now).
    void keysAt(long tick, const std::vector<Key>& keys, long gap = 0);
    // Each character of `text` as a key, arriving now.
    void type(std::string_view text);
    // Keys that arrive now.
    void press(const std::vector<Key>& keys) { keysAt(now_, keys); }
    // A click on the cell (row, column) of the screen shown, at `tick`
    // (default: now): when its tick comes it stands for the keys of the
    // zone it hits on the screen waiting then, and for nothing elsewhere.
    void clickAt(long tick, int row, int column);
    void click(int row, int column) { clickAt(now_, row, column); }
    // Clicks that hit no zone, or whose keys did not fit the buffer.
    std::size_t clicksDropped() const { return clicksDropped_; }
    // Keys not yet read: those still to arrive and those waiting in the
    // buffer.
    std::size_t keysLeft() const { return script_.size() + keysWaitingCount(); }
    // Keys lost because they arrived when the buffer was full.
    std::size_t keysLost() const { return keysLost_; }

    // Once the script is used up, the clock may run on for `ticks` ticks
    // (default 100000, about 90 minutes); past that OutOfInput is thrown.
    void setIdleLimit(long ticks) { idleLimit_ = ticks; }
    // The virtual clock may not pass `tick` (default 50 million).
    void setTimeLimit(long tick) { timeLimit_ = tick; }
    void setTimeOfDay(double seconds) { timeOfDay_ = seconds; }

    // Called after every advance of the clock, with the console.
    void onTick(std::function<void(HeadlessConsole&)> hook) { tickHook_ = std::move(hook); }

    const std::vector<ToneRecord>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }

    long now() const override { return now_; }
    double timeOfDay() const override { return timeOfDay_; }

protected:
    std::chrono::nanoseconds sinceStart() const override;
    void refresh() override {}
    // The scripted keys and clicks whose tick has come.
    void catchUp() override { admitArrivedKeys(); }
    // The clock moves on to `wake` (to the tick that begins at it or
    // after), or by one tick when nothing is due.
    void sleep(std::optional<std::chrono::nanoseconds> wake) override;
    TonePlayer* speaker() override { return &speaker_; }
    bool keyTaken(Key key) override;
    bool onVirtualClock() const override { return true; }

private:
    // The speaker: the 32-tone queue on the virtual clock, in ticks, with
    // room at the tick the oldest unfinished tone has ended by.
    class Speaker final : public TonePlayer {
    public:
        explicit Speaker(HeadlessConsole& console) : console_(console) {}
        bool tryPlay(double hz, double ticks) override;
        std::chrono::nanoseconds untilRoom() override;
        void stop() override { queue_.clear(); }

    private:
        HeadlessConsole& console_;
        ToneSchedule queue_;  // in ticks
    };

    void advanceTo(long tick);
    // Moves the scripted keys whose tick has come into the buffer.
    void admitArrivedKeys();

    struct Scripted {
        long tick;
        Key key;
        int clickRow = 0;  // a click when not 0
        int clickColumn = 0;
    };
    void insert(Scripted item);
    std::deque<Scripted> script_;
    std::size_t keysLost_ = 0;
    std::size_t clicksDropped_ = 0;
    std::vector<ToneRecord> tones_;
    Speaker speaker_;
    long now_ = 0;
    long idleSince_ = 0;
    long idleLimit_ = 100000;
    long timeLimit_ = 50'000'000;
    double timeOfDay_ = 12 * 3600.0;
    std::function<void(HeadlessConsole&)> tickHook_;
};

}  // namespace mk
