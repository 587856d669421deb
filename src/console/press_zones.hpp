// Presses on the screen (a mouse click, a tap) and what they stand for.
//
// A screen that waits for a key declares, while it waits, which of its cells
// a press may hit and which keys a press there stands for, with a short
// Dutch label for a soft key. A front end only turns a press into the text
// cell of the screen shown (on the 40-column screen the 40-column cell) and
// hands it over; the keys then go the way typed keys go. While nothing
// waits for a press (a pause, the computer's move, a tune) no zone is
// declared and a press is dropped.
#pragma once

#include "console/console.hpp"
#include "console/type_ahead.hpp"

namespace mk {

// The zone a press at (row, column) hits, or none.
const PressZone* zoneAt(const PressZones& zones, int row, int column);

// A zone for one line of text at (row, column), hit anywhere on the text.
PressZone textZone(int row, int column, std::string_view cp437Text, std::vector<Key> keys,
                   std::string label);
// A soft key with no place on the screen.
PressZone softKey(std::vector<Key> keys, std::string label);

// The keys of a press go into the type-ahead buffer whole or not at all: a
// press that would not fit is dropped, never half delivered.
bool pushPress(TypeAhead& buffer, const PressZone& zone);

// A click: a press and a release on the same zone of the same declaration.
// Front ends that see the two (a mouse, a touch, a terminal's reports) feed
// both here; the release gives the zone clicked, if any.
class ClickTracker {
public:
    void press(const Console& console, int row, int column);
    const PressZone* release(const Console& console, int row, int column);
    // Forgets a press (one that went off the screen, or the program was
    // stopped meanwhile): the next release is no click.
    void cancel() { pressed_ = false; }

private:
    bool pressed_ = false;
    unsigned generation_ = 0;
    const PressZone* zone_ = nullptr;
};

// Declares `zones` for as long as it lives and puts back the declaration it
// found (nothing, or the screen's below a dialog) when it goes, also when
// an abandon unwinds through it.
class PressZoneScope {
public:
    PressZoneScope(Console& console, PressZones zones);
    ~PressZoneScope();
    PressZoneScope(const PressZoneScope&) = delete;
    PressZoneScope& operator=(const PressZoneScope&) = delete;
    // Declares new zones in place of this scope's (the frame moved).
    void update(PressZones zones);

private:
    Console& console_;
    PressZones saved_;
};

}  // namespace mk
