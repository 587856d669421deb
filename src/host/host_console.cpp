#include "host/host_console.hpp"

#include "console/pc_clock.hpp"
#include "sound/tone_player.hpp"

namespace mk {

long HostConsole::now() const { return ticksAt(sinceStart()); }

bool HostConsole::keyArrived(Key key) { return typeAhead_.push(key); }

bool HostConsole::zonePressed(const PressZone& zone) { return pushPress(typeAhead_, zone); }

void HostConsole::pointerDown(std::optional<TextCell> cell, Pointer pointer) {
    ClickTracker& tracker = clicks_[static_cast<std::size_t>(pointer)];
    // A press off the screen is a press on no zone.
    tracker.press(*this, cell ? cell->row : 0, cell ? cell->column : 0);
}

HostConsole::Click HostConsole::pointerUp(std::optional<TextCell> cell, Pointer pointer) {
    ClickTracker& tracker = clicks_[static_cast<std::size_t>(pointer)];
    Click click;
    click.zone = tracker.release(*this, cell ? cell->row : 0, cell ? cell->column : 0);
    if (click.zone) click.pushed = pushPress(typeAhead_, *click.zone);
    return click;
}

void HostConsole::cancelPointers() {
    for (ClickTracker& tracker : clicks_) tracker.cancel();
}

[[gnu::hot]] Key HostConsole::readKey() {
    refresh();
    if (!canWait()) return {};
    catchUp();
    for (;;) {
        const Key key = typeAhead_.pop();
        if (key.empty() || !keyTaken(key)) return key;
    }
}

Key HostConsole::pollKey() {
    // Nothing in the game changes by itself while it waits for a key.
    for (;;) {
        Key key = readKey();
        if (!key.empty() || !canWait()) return key;
        sleepFor({});
        if (onVirtualClock()) return readKey();
    }
}

[[gnu::hot]] void HostConsole::waitTicks(long ticks) {
    refresh();
    if (ticks <= 0) return;
    waitUntilTick(now() + ticks);
}

[[gnu::hot]] void HostConsole::waitUntilTick(long target) {
    const std::chrono::nanoseconds end = startOfTick(target);
    while (canWait() && now() < target) {
        // Keys that arrive meanwhile go into the type-ahead buffer.
        WakeSources due;
        due.deadline = end;
        sleepFor(due);
        refresh();
    }
}

[[gnu::hot]] void HostConsole::sleepFor(WakeSources due) {
    const std::chrono::nanoseconds t = sinceStart();
    due.picture = pictureChange(t);
    due.frontEnd = frontEndDeadline();
    sleepApart(sleepMoments(due));
}

void HostConsole::queueTone(double hz, double ticks) {
    TonePlayer* player = speaker();
    if (!player) return;
    // A full queue waits for room here, where a signal, a key or a closed
    // window is noticed at once, and the screen is shown meanwhile.
    while (canWait() && !player->tryPlay(hz, ticks)) {
        WakeSources due;
        due.toneRoom = sinceStart() + player->untilRoom();
        sleepFor(due);
        refresh();
    }
    // The machine given back: the tone still keeps its pace.
    if (!canWait()) player->play(hz, ticks);
}

void HostConsole::stopSound() {
    if (TonePlayer* player = speaker()) player->stop();
}

void HostConsole::endOfProgram() { stopSound(); }

}  // namespace mk
