// The keyboard of a terminal: bytes read from standard input as soon as
// they arrive, decoded into keys and mouse reports, each handed on at once
// (keys to the console's type-ahead buffer of 15, as on the PC, so a
// backlog never outlives its 15 keys and the terminal's own input buffer
// never fills: Ctrl+C always gets through).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "terminal/key_bytes.hpp"

namespace mk {

class TerminalKeyboard {
public:
    using Clock = std::chrono::steady_clock;

    // `listed`: the key sequences of the terminal's description.
    TerminalKeyboard(int fd, std::vector<std::pair<std::string, Key>> listed);

    // What one look at standard input found.
    enum class Input {
        read,     // what it held is read (or the look was cut short by a signal)
        nothing,  // it held nothing
        gone,     // the terminal has gone away
    };
    // Reads what standard input holds now, without waiting: it is asked
    // once how much that is, and that much is read. What comes meanwhile is
    // left for the next look (and wakes the next wait on standard input).
    Input readAvailable();
    // A wait has just looked at standard input: it found nothing there, or
    // read what there was. The next look with `readUnlessLooked` is then
    // left out (one look a wake), and what comes meanwhile wakes the next
    // wait; a second look without a wait between reads again.
    void waitLooked() { waitLooked_ = true; }
    // As readAvailable, unless a wait has looked since the last look.
    Input readUnlessLooked() {
        if (waitLooked_) {
            waitLooked_ = false;
            return Input::nothing;
        }
        return readAvailable();
    }
    // Settles keys the decoder holds whose time has come.
    void expire();
    // When the decoder must be asked again (a lone Escape, a held letter).
    std::optional<Clock::time_point> deadline() const { return decoder_.deadline(); }

    // Forgets a sequence half-read when the program was stopped.
    void reset() { decoder_.reset(); }

    // Where the keys and the mouse reports go, in the order they came;
    // without a handler they are dropped.
    using KeyHandler = std::function<void(Key)>;
    void onKey(KeyHandler handler) { key_ = std::move(handler); }
    using MouseHandler = std::function<void(const MouseReport&)>;
    void onMouse(MouseHandler handler) { mouse_ = std::move(handler); }

private:
    void store(std::vector<DecodedInput>& inputs);
    // Kept from read to read, so that reading allocates nothing.
    std::vector<DecodedInput> inputs_;

    int fd_;
    bool waitLooked_ = false;
    KeyByteDecoder decoder_;
    KeyHandler key_;
    MouseHandler mouse_;
};

}  // namespace mk
