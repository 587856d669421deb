// The keys' mode the game asks of the terminal while it runs.
//
// The terminal description's smkx ("keypad transmit") makes the keyboard
// send the sequences the description lists: on most terminals it sets the
// cursor keys' application mode (DECCKM, ESC [ ? 1 h), on some it switches
// the keys' transmission on at all. Many also put the keypad into
// application mode there (DECKPAM, ESC =), after which urxvt and PuTTY send
// ESC O p .. ESC O y for the keypad's keys with NumLock off (PuTTY with it
// on too), and st ESC O t, v, x and r for its arrows: the bytes of the
// digits 4, 6, 8 and 2. The game sends smkx with that part turned into
// numeric mode (DECKPNM, ESC >): the keypad gives digits with NumLock on
// and the cursor and page keys with NumLock off, also when a program before
// left it in application mode. rmkx, sent when the game gives the terminal
// back, ends in numeric mode as well. Pure.
#pragma once

#include <string>
#include <string_view>

namespace mk {

// smkx with every keypad application switch (ESC =) made the numeric one
// (ESC >); the rest as it is.
std::string keyModesWithNumericKeypad(std::string_view smkx);

}  // namespace mk
