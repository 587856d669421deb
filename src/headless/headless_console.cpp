#include "headless/headless_console.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace mk {

void HeadlessConsole::insert(Scripted item) {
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
    for (char c : text) keyAt(now_, Key::character(c));
}

void HeadlessConsole::admitArrivedKeys() {
    while (!script_.empty() && script_.front().tick <= now_) {
        const Scripted& item = script_.front();
        if (item.clickRow != 0) {
            const PressZone* zone = zoneAt(pressZones(), item.clickRow, item.clickColumn);
            if (!zone || !pushPress(buffer_, *zone)) ++clicksDropped_;
        } else if (!buffer_.push(item.key)) {
            ++keysLost_;
        }
        script_.pop_front();
    }
}

Key HeadlessConsole::readKey() {
    admitArrivedKeys();
    Key k = buffer_.pop();
    if (!k.empty()) idleSince_ = now_;
    return k;
}

Key HeadlessConsole::pollKey() {
    Key k = readKey();
    if (!k.empty()) return k;
    // Sleep until the next tick (or the next scripted key, which arrives on
    // a tick boundary too).
    advanceTo(now_ + 1);
    return readKey();
}

void HeadlessConsole::waitTicks(long ticks) {
    if (ticks > 0) advanceTo(now_ + ticks);
}

void HeadlessConsole::advanceTo(long tick) {
    if (tick > timeLimit_)
        throw OutOfInput("virtual clock passed its limit of " + std::to_string(timeLimit_));
    if (script_.empty() && buffer_.empty() && tick - idleSince_ > idleLimit_)
        throw OutOfInput("still running " + std::to_string(idleLimit_) +
                         " ticks after the key script ended, at tick " + std::to_string(tick));
    now_ = tick;
    admitArrivedKeys();
    if (tickHook_) tickHook_(*this);
}

void HeadlessConsole::queueTone(double hz, double ticks) {
    // A full queue waits for room: the first tick at which the oldest
    // unfinished tone has ended.
    while (toneQueue_.full(static_cast<double>(now_)))
        advanceTo(static_cast<long>(std::ceil(toneQueue_.roomAt())));
    tones_.push_back(ToneRecord{now_, hz, ticks});
    toneQueue_.add(static_cast<double>(now_), ticks);
}

void HeadlessConsole::stopSound() { toneQueue_.clear(); }

void HeadlessConsole::endOfProgram() { stopSound(); }

}  // namespace mk
