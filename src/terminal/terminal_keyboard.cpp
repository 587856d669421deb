#include "terminal/terminal_keyboard.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace mk {

TerminalKeyboard::TerminalKeyboard(int fd, std::vector<std::pair<std::string, PcKey>> listed)
    : fd_(fd), decoder_(std::move(listed)) {}

void TerminalKeyboard::store(std::vector<DecodedInput>& inputs) {
    for (DecodedInput& input : inputs) {
        if (const PcKey* key = std::get_if<PcKey>(&input)) {
            if (!accept_ || accept_(*key)) buffer_.push(*key);  // a full buffer drops it, as the PC keyboard does
        }
        else if (mouse_)
            mouse_(std::get<MouseReport>(input), buffer_);
    }
    inputs.clear();
}

bool TerminalKeyboard::readAvailable() {
    std::vector<DecodedInput>& keys = inputs_;
    for (;;) {
        int waiting = 0;
        if (ioctl(fd_, FIONREAD, &waiting) != 0) return errno == EINTR;
        if (waiting <= 0) break;
        char bytes[4096];
        const ssize_t n = read(fd_, bytes, sizeof bytes);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) break;
            return false;
        }
        if (n == 0) return false;
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), Clock::now(), keys);
        store(keys);
    }
    return true;
}

void TerminalKeyboard::expire() {
    if (!decoder_.deadline()) return;  // nothing held
    decoder_.expire(Clock::now(), inputs_);
    store(inputs_);
}

}  // namespace mk
