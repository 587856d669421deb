/*
 * Runs the host core on a scripted, virtual timeline. Keys and clicks wait in a list sorted by
 * tick; sleeping moves the clock straight to the wanted tick, and whatever has come due then
 * enters through the same calls a real front end uses. The speaker keeps its queue on that same
 * clock, so waiting for room in it also advances time. Two limits turn an endless wait into an
 * OutOfInput exception.
 */
#include "headless/headless_console.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/pc_clock.hpp"

namespace mk {

void HeadlessConsole::insert(Scripted item) {
    // upper_bound places the item after those with an equal tick: a new 5 in 5, 5, 8 goes before
    // the 8. New input also restarts the idle count.
    auto pos = std::upper_bound(script_.begin(), script_.end(), item.tick,
                                [](long t, const Scripted& s) { return t < s.tick; });
    script_.insert(pos, std::move(item));
    idleSince_ = now_;
}

void HeadlessConsole::keyAt(long tick, const Key& key) { insert(Scripted{tick, key}); }

void HeadlessConsole::clickAt(long tick, int row, int column) {
    insert(Scripted{tick, {}, row, column});
}

void HeadlessConsole::keysAt(long tick, const std::vector<Key>& keys, long gap) {
    for (const Key& k : keys) {
        keyAt(tick, k);
        tick += gap;
    }
}

void HeadlessConsole::type(std::string_view text) {
    // The keys all fall due together: 20 characters typed with the buffer empty leave 15 in it and
    // count 5 as lost.
    for (char c : text) keyAt(now_, Key::character(c));
}

void HeadlessConsole::admitArrivedKeys() {
    while (!script_.empty() && script_.front().tick <= now_) {
        const Scripted& item = script_.front();
        if (item.clickRow != 0) {
            // A click as a front end reports one: a press and a release at
            // one cell.
            const TextCell cell{item.clickRow, item.clickColumn};
            pointerDown(cell);
            if (!pointerUp(cell).pushed) ++clicksDropped_;
        } else if (!keyArrived(item.key)) {
            ++keysLost_;
        }
        // Removed only now, because `item` refers to the front element.
        script_.pop_front();
    }
}

bool HeadlessConsole::keyTaken(Key) {
    // A key being read counts as activity; returning false lets the game have it.
    idleSince_ = now_;
    return false;
}

std::chrono::nanoseconds HeadlessConsole::sinceStart() const { return startOfTick(now_); }

void HeadlessConsole::sleep(std::optional<std::chrono::nanoseconds> wake) {
    // At least one tick passes, even for a moment already gone, so waiting loops make progress.
    long tick = now_ + 1;
    if (wake) {
        // The first tick that begins at the moment or after it.
        long at = ticksAt(*wake);
        // A moment inside tick 7 rounds up to 8, so the sleeper does not wake early.
        if (startOfTick(at) < *wake) ++at;
        tick = std::max(tick, at);
    }
    advanceTo(tick);
}

void HeadlessConsole::advanceTo(long tick) {
    if (tick > timeLimit_)
        throw OutOfInput("virtual clock passed its limit of " + std::to_string(timeLimit_));
    // With idleSince_ 500 and a limit of 100000, tick 100500 is still allowed and 100501 throws.
    // Both checks come before the clock moves.
    if (script_.empty() && !keysWaiting() && tick - idleSince_ > idleLimit_)
        throw OutOfInput("still running " + std::to_string(idleLimit_) +
                         " ticks after the key script ended, at tick " + std::to_string(tick));
    now_ = tick;
    // Needs the new now_, and precedes the hook so that the hook finds the arrived keys already
    // admitted.
    admitArrivedKeys();
    if (tickHook_) tickHook_(*this);
}

bool HeadlessConsole::Speaker::tryPlay(double hz, double ticks) {
    const long now = console_.now_;
    // A refused tone is not recorded, so the core's retries leave one record, at the tick it was
    // accepted.
    if (queue_.full(static_cast<double>(now))) return false;
    console_.tones_.push_back(ToneRecord{now, hz, ticks});
    queue_.add(static_cast<double>(now), ticks);
    return true;
}

std::chrono::nanoseconds HeadlessConsole::Speaker::untilRoom() {
    // The first tick at which the oldest unfinished tone has ended.
    const long now = console_.now_;
    if (queue_.unfinished(static_cast<double>(now)) == 0) return std::chrono::nanoseconds{0};
    // Rounded up to a whole tick: room at 12.25 with the clock at 10 gives the time from tick 10
    // to 13.
    const long room = static_cast<long>(std::ceil(queue_.roomAt()));
    return startOfTick(room) - startOfTick(now);
}

}  // namespace mk
