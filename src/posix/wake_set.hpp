// The descriptors a wait sleeps on, registered once with the kernel
// (epoll) instead of handed over at every wait as poll needs them: a wait
// that wakes many times a second (a blinking screen) then costs the kernel
// no look at each descriptor. A descriptor of -1 is not watched. Where
// epoll is not to be had, every wait is a poll.
#pragma once

#include <array>
#include <cstddef>

namespace mk {

class WakeSet {
public:
    static constexpr std::size_t kSlots = 4;

    WakeSet();
    ~WakeSet();
    WakeSet(const WakeSet&) = delete;
    WakeSet& operator=(const WakeSet&) = delete;

    // Watches `fd` (for input) in `slot`, in place of what the slot held; a
    // descriptor that is already there is left as it is.
    void watch(std::size_t slot, int fd);

    struct Ready {
        short events = 0;  // POLLIN, POLLHUP, POLLERR (as poll gives them)
    };
    // Sleeps up to `timeoutMs` (-1: no limit) for one of the descriptors;
    // the number that are ready (0 at the timeout, -1 for an interrupted
    // wait), with what each is ready for in `ready`.
    int wait(int timeoutMs, std::array<Ready, kSlots>& ready);

private:
    int epoll_ = -1;
    std::array<int, kSlots> fds_{-1, -1, -1, -1};
};

}  // namespace mk
