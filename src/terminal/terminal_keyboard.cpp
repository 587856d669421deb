/*
 * Bytes read from the descriptor pass through the decoder into one reused vector, which `store`
 * empties into the key and mouse handlers. `readAvailable` brings in new bytes, while `expire`
 * settles what the decoder held back, so a caller needs both.
 */
#include "terminal/terminal_keyboard.hpp"

#include "host/steady_clock.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace mk {

TerminalKeyboard::TerminalKeyboard(int fd, std::vector<std::pair<std::string, Key>> listed)
    : fd_(fd), decoder_(std::move(listed)) {}

void TerminalKeyboard::store(std::vector<DecodedInput>& inputs) {
    for (DecodedInput& input : inputs) {
        if (const Key* key = std::get_if<Key>(&input)) {
            if (key_) key_(*key);
        } else if (mouse_) {
            mouse_(std::get<MouseReport>(input));
        }
    }
    inputs.clear();
}

TerminalKeyboard::Input TerminalKeyboard::readAvailable() {
    // A real look uses up the note left by a wait, so the next `readUnlessLooked` reads again.
    waitLooked_ = false;
    int waiting = 0;
    if (ioctl(fd_, FIONREAD, &waiting) != 0) return errno == EINTR ? Input::read : Input::gone;
    if (waiting <= 0) return Input::nothing;
    std::vector<DecodedInput>& keys = inputs_;
    // The count asked for once bounds the loop: 5000 waiting bytes take a read of at most 4096,
    // then the rest, and input that keeps coming cannot hold the caller here.
    while (waiting > 0) {
        char bytes[4096];
        const ssize_t n =
            read(fd_, bytes, std::min(sizeof bytes, static_cast<std::size_t>(waiting)));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) break;
            return Input::gone;
        }
        if (n == 0) return Input::gone;
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), steadyNow(), keys);
        store(keys);
        waiting -= static_cast<int>(n);
    }
    return Input::read;
}

[[gnu::hot]] void TerminalKeyboard::expire() {
    if (!decoder_.deadline()) return;  // nothing held
    decoder_.expire(steadyNow(), inputs_);
    store(inputs_);
}

}  // namespace mk
