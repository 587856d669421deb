// The host core: what every front end shares between the console's
// contract and its own machine, written once. It keeps the PC's type-ahead
// buffer of 15 keys and turns presses at text cells into the keys of the
// waiting screen's zones (a click: press and release on one zone of one
// declaration); it reads keys (readKey, pollKey), waits (waitTicks) and
// waits for room in the 32-tone queue, and decides when a wait must wake:
// the earliest of a pause's end, room for a tone, the picture's next blink
// or cursor phase and what the front end must see to itself.
//
// A front end gives only its clock, its event source (sleep until this
// moment or until something comes, and report what came: keys, presses at
// text cells), its picture (refresh: show what changed; when it changes by
// itself) and its speaker (a TonePlayer). The headless console is this
// core on a virtual clock, so the tests run this code.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "console/console.hpp"
#include "console/press_zones.hpp"
#include "console/type_ahead.hpp"
#include "host/screen_cell.hpp"
#include "host/wake_schedule.hpp"

namespace mk {

class TonePlayer;

class HostConsole : public Console {
public:
    // Shows the screen, takes in what has come, and gives the oldest key of
    // the type-ahead buffer; none when none waits.
    Key readKey() override;
    // A key that waits at once; otherwise sleeps until one comes (on the
    // virtual clock: one tick, and what came by then).
    Key pollKey() override;
    // Sleeps until the tick `ticks` on, showing the screen after every wake.
    void waitTicks(long ticks) override;
    long now() const override;
    void stopSound() override;
    void endOfProgram() override;

    // ---- what a front end reports ----
    // A key typed: into the type-ahead buffer; false, and the key dropped,
    // when the buffer is full (as the PC's keyboard does).
    bool keyArrived(Key key);
    // The keys of a zone (a soft key, a scripted click): all into the
    // buffer or, when they do not fit, none.
    bool zonePressed(const PressZone& zone);
    // A press and a release at a text cell of the screen shown (none: off
    // the screen). A mouse and a finger are followed apart. A release on
    // the zone pressed, of the declaration pressed on, is a click: its keys
    // go into the buffer whole or not at all.
    enum class Pointer { mouse = 0, touch = 1 };
    struct Click {
        const PressZone* zone = nullptr;  // the zone clicked, if any
        bool pushed = false;              // its keys went into the buffer
    };
    void pointerDown(std::optional<TextCell> cell, Pointer pointer = Pointer::mouse);
    Click pointerUp(std::optional<TextCell> cell, Pointer pointer = Pointer::mouse);
    // Forgets the presses under way (the program was stopped, the page
    // cancelled the pointer): the next release is no click.
    void cancelPointers();
    // Keys waiting in the buffer.
    bool keysWaiting() const { return !typeAhead_.empty(); }
    std::size_t keysWaitingCount() const { return typeAhead_.size(); }

protected:
    using Console::Console;

    // Waits for room while 32 tones are unfinished, then queues the tone.
    void queueTone(double hz, double ticks) override;

    // ---- what a front end gives ----
    // Time since the console started, on a monotonic (or virtual) clock.
    virtual std::chrono::nanoseconds sinceStart() const = 0;
    // Acts on what happened meanwhile (a signal, a resize, a closed window:
    // may throw ProgramTerminated) and shows what changed on the screen.
    virtual void refresh() = 0;
    // Takes in, without waiting, what the event source holds (the bytes
    // standard input has, the events queued), before a key is read.
    virtual void catchUp() {}
    // When the picture next changes by itself (a blink or cursor phase);
    // none while nothing on it blinks.
    virtual std::optional<std::chrono::nanoseconds> pictureChange(std::chrono::nanoseconds) const {
        return std::nullopt;
    }
    // A moment the front end itself must wake at (the terminal's lone
    // Escape); none.
    virtual std::optional<std::chrono::nanoseconds> frontEndDeadline() const { return std::nullopt; }
    // Sleeps on the event source until `wake` (none: until something comes)
    // or until something comes, and reports what came.
    virtual void sleep(std::optional<std::chrono::nanoseconds> wake) = 0;
    // Sleeps until the program's moment or until something comes; a front
    // end that can show the picture's changes meanwhile without running
    // the program (the page) does so at the picture's moments. Otherwise
    // the program wakes at the earlier of the two and shows them itself.
    virtual void sleepApart(const SleepMoments& moments) { sleep(nextWake(moments)); }
    // False once the front end has given the machine back: a wait for a key
    // returns at once, a tone is queued the plain way.
    virtual bool canWait() const { return true; }
    // The speaker; none once it is gone.
    virtual TonePlayer* speaker() = 0;
    // Sees a key before the game does: true when the front end has taken
    // it for itself (the reading mode's B), and the game never sees it.
    virtual bool keyTaken(Key) { return false; }
    // The headless console's clock, which only moves when it is waited on:
    // a poll that finds nothing returns after one tick.
    virtual bool onVirtualClock() const { return false; }

    // Sleeps until tick `target`, showing the screen after every wake.
    void waitUntilTick(long target);
    // Sleeps until the earliest of `due` and the picture's and the front
    // end's own moments.
    void sleepFor(WakeSources due);
    // `wake` as a timeout in milliseconds from now (-1: none).
    int timeoutFor(std::optional<std::chrono::nanoseconds> wake) const {
        return timeoutMilliseconds(wake, sinceStart());
    }
    // Throws away the keys waiting (a new game on the page).
    void clearKeys() { typeAhead_.clear(); }

private:
    TypeAhead typeAhead_;
    std::array<ClickTracker, 2> clicks_;
};

}  // namespace mk
