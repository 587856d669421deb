// What a mouse report does on the terminal: a plain left press or release
// on the game's screen goes, as the text cell it hit, to the host core,
// which takes it through the waiting screen's press zones; a click (press
// and release on one zone) pushes the zone's keys into the type-ahead
// buffer. The wheel, other buttons, drags, clicks with Shift, Ctrl or Alt,
// reports off the game's screen and reports while the size notice shows do
// nothing but forget a press.
#pragma once

#include "host/host_console.hpp"
#include "terminal/key_bytes.hpp"
#include "terminal/screen_placement.hpp"

namespace mk {

// `placement`: what the terminal shows; `console`: the screen that waits
// (its width and press zones, its clicks and buffer). True when the report
// was a click whose keys went into the buffer.
bool takeMouseReport(const MouseReport& report, const ScreenPlacement& placement, HostConsole& console);

}  // namespace mk
