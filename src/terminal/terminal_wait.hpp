// The terminal's event source, for both of its consoles (the full screen
// and the reading mode): a wait sleeps on the signal pipe, standard input
// and the tone player's descriptor at once, and takes in what came.
#pragma once

#include <chrono>
#include <optional>

namespace mk {

class SignalRelay;
class SteadyClock;
class TerminalKeyboard;
class TonePlayer;
class WakeSet;

// Sleeps for at most `timeout` milliseconds (-1: until something comes; at
// once while a signal waits to be taken), then empties the signal pipe,
// lets the tone player end its device after a silence (`tend`), reads what
// standard input holds into the keyboard and settles a lone Escape whose
// delay is over. False when the terminal has gone away.
bool sleepOnTerminal(WakeSet& wakes, const SignalRelay& signals, TerminalKeyboard& keyboard, TonePlayer& tones,
                     int timeout);

// Reads, without waiting, what standard input holds and settles a lone
// Escape whose delay is over. False when the terminal has gone away.
bool catchUpOnTerminal(TerminalKeyboard& keyboard);

// When the keyboard must be asked again (a lone Escape, the rest of a
// sequence), as a moment of the console's clock.
std::optional<std::chrono::nanoseconds> keyboardDeadline(const TerminalKeyboard& keyboard, const SteadyClock& clock);

}  // namespace mk
