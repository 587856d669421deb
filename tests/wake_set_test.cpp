// The wait's descriptor set: what is ready comes back in its slot, a
// descriptor swapped in a slot is the one watched, and a hang-up shows.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "posix/wake_set.hpp"

namespace mk {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void send() { ASSERT_EQ(::write(fd[1], "x", 1), 1); }
    void hangUp() {
        ::close(fd[1]);
        fd[1] = -1;
    }
    int fd[2] = {-1, -1};
};

TEST(WakeSet, ReportsEachReadyDescriptorInItsSlot) {
    Pipe a, b, c;
    WakeSet set;
    set.watch(0, a.fd[0]);
    set.watch(1, -1);  // an empty slot
    set.watch(2, b.fd[0]);
    std::array<WakeSet::Ready, WakeSet::kSlots> ready;
    EXPECT_EQ(set.wait(0, ready), 0);

    b.send();
    ASSERT_EQ(set.wait(1000, ready), 1);
    EXPECT_EQ(ready[0].events, 0);
    EXPECT_TRUE(ready[2].events & POLLIN);

    // Swapped: the old descriptor no longer wakes the wait, the new one does.
    set.watch(2, c.fd[0]);
    EXPECT_EQ(set.wait(0, ready), 0);
    c.send();
    ASSERT_EQ(set.wait(1000, ready), 1);
    EXPECT_TRUE(ready[2].events & POLLIN);

    a.hangUp();
    ASSERT_EQ(set.wait(1000, ready), 2);
    EXPECT_TRUE(ready[0].events & POLLHUP);
}

}  // namespace
}  // namespace mk
