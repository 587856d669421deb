// The terminal's keyboard on a pipe: a look reads what is there and hands
// its keys on; after a wait has looked, the next look is left out
// and the one after it reads again; an empty or closed input says so.
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>

#include "console/key.hpp"
#include "terminal/terminal_keyboard.hpp"

namespace mk {
namespace {

struct Input {
    Input() { EXPECT_EQ(::pipe(fd), 0); }
    ~Input() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void type(const char* text) {
        const auto n = static_cast<ssize_t>(std::char_traits<char>::length(text));
        ASSERT_EQ(::write(fd[1], text, static_cast<std::size_t>(n)), n);
    }
    void hangUp() {
        ::close(fd[1]);
        fd[1] = -1;
    }
    int fd[2] = {-1, -1};
};

using In = TerminalKeyboard::Input;

// The keyboard with the keys it hands on kept in order.
struct Keyboard {
    explicit Keyboard(int fd) : keyboard(fd, {}) {
        keyboard.onKey([this](Key k) { keys.push_back(k); });
    }
    Key take() {
        if (keys.empty()) return {};
        const Key k = keys.front();
        keys.pop_front();
        return k;
    }
    bool waiting() const { return !keys.empty(); }
    TerminalKeyboard keyboard;
    std::deque<Key> keys;
};

TEST(TerminalKeyboard, ALookReadsWhatIsThere) {
    Input input;
    Keyboard k(input.fd[0]);
    TerminalKeyboard& keyboard = k.keyboard;
    EXPECT_EQ(keyboard.readAvailable(), In::nothing);
    input.type("ab");
    EXPECT_EQ(keyboard.readAvailable(), In::read);
    EXPECT_EQ(k.take(), "a");
    EXPECT_EQ(k.take(), "b");
    EXPECT_FALSE(k.waiting());
}

TEST(TerminalKeyboard, TheLookAfterAWaitsLookIsLeftOutOnce) {
    Input input;
    Keyboard k(input.fd[0]);
    TerminalKeyboard& keyboard = k.keyboard;
    keyboard.waitLooked();
    input.type("x");  // came after the wait looked: the next wait sees it
    EXPECT_EQ(keyboard.readUnlessLooked(), In::nothing);
    EXPECT_FALSE(k.waiting());
    // No wait between: this look reads.
    EXPECT_EQ(keyboard.readUnlessLooked(), In::read);
    EXPECT_EQ(k.take(), "x");
}

TEST(TerminalKeyboard, ALookOfItsOwnAfterTheWaitCountsAsTheLook) {
    Input input;
    Keyboard k(input.fd[0]);
    TerminalKeyboard& keyboard = k.keyboard;
    keyboard.waitLooked();
    EXPECT_EQ(keyboard.readAvailable(), In::nothing);
    input.type("k");
    EXPECT_EQ(keyboard.readUnlessLooked(), In::read);
    EXPECT_EQ(k.take(), "k");
}

TEST(TerminalKeyboard, AClosedInputIsGone) {
    Input input;
    Keyboard k(input.fd[0]);
    TerminalKeyboard& keyboard = k.keyboard;
    input.type("z");
    input.hangUp();
    EXPECT_EQ(keyboard.readAvailable(), In::read);
    EXPECT_EQ(k.take(), "z");
    // A pipe's closed end reads as empty, as a terminal's hang-up does
    // after epoll reported it readable: the wait takes that as gone.
    EXPECT_EQ(keyboard.readAvailable(), In::nothing);
}

}  // namespace
}  // namespace mk
