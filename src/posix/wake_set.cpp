/*
 * Keeps one descriptor per slot in `fds_` and mirrors them in an epoll instance. `wait` asks epoll
 * while `epoll_` is valid and otherwise builds a poll array from `fds_`, so `watch` keeps `fds_`
 * current in both modes.
 */
#include "posix/wake_set.hpp"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace mk {

WakeSet::WakeSet() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}

WakeSet::~WakeSet() {
    if (epoll_ >= 0) ::close(epoll_);
}

[[gnu::hot]] void WakeSet::watch(std::size_t slot, int fd) {
    if (slot >= kSlots || fds_[slot] == fd) return;
    if (epoll_ >= 0 && fds_[slot] >= 0) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fds_[slot], nullptr);
    fds_[slot] = fd;
    if (epoll_ >= 0 && fd >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = slot;
        // A descriptor epoll refuses (the same file in two slots, say)
        // sends every wait to poll.
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(epoll_);
            // From here on the object stays with poll; `fds_` already holds the new descriptor, so
            // the next wait includes it.
            epoll_ = -1;
        }
    }
}

[[gnu::hot]] int WakeSet::wait(int timeoutMs, std::array<Ready, kSlots>& ready) {
    ready.fill({});
    if (epoll_ >= 0) {
        epoll_event events[kSlots];
        const int n = ::epoll_wait(epoll_, events, static_cast<int>(kSlots), timeoutMs);
        for (int i = 0; i < n; ++i) {
            const std::size_t slot = events[i].data.u64;
            if (slot >= kSlots) continue;
            short e = 0;
            if (events[i].events & EPOLLIN) e |= POLLIN;
            if (events[i].events & EPOLLHUP) e |= POLLHUP;
            if (events[i].events & EPOLLERR) e |= POLLERR;
            ready[slot].events = e;
        }
        return n;
    }
    pollfd fds[kSlots];
    // poll skips negative descriptors, so empty slots can stay in the array and the index remains
    // the slot number.
    for (std::size_t i = 0; i < kSlots; ++i) fds[i] = {fds_[i], POLLIN, 0};
    const int n = ::poll(fds, kSlots, timeoutMs);
    for (std::size_t i = 0; i < kSlots && n > 0; ++i) ready[i].events = fds[i].revents;
    return n;
}

}  // namespace mk
