// The terminal's keyboard on a pipe: a look reads what is there into the
// type-ahead buffer; after a wait has looked, the next look is left out
// and the one after it reads again; an empty or closed input says so.
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/pc_key.hpp"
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

TEST(TerminalKeyboard, ALookReadsWhatIsThere) {
    Input input;
    TerminalKeyboard keyboard(input.fd[0], {});
    EXPECT_EQ(keyboard.readAvailable(), In::nothing);
    input.type("ab");
    EXPECT_EQ(keyboard.readAvailable(), In::read);
    EXPECT_EQ(keyboard.take(), "a");
    EXPECT_EQ(keyboard.take(), "b");
    EXPECT_FALSE(keyboard.waiting());
}

TEST(TerminalKeyboard, TheLookAfterAWaitsLookIsLeftOutOnce) {
    Input input;
    TerminalKeyboard keyboard(input.fd[0], {});
    keyboard.waitLooked();
    input.type("x");  // came after the wait looked: the next wait sees it
    EXPECT_EQ(keyboard.readUnlessLooked(), In::nothing);
    EXPECT_FALSE(keyboard.waiting());
    // No wait between: this look reads.
    EXPECT_EQ(keyboard.readUnlessLooked(), In::read);
    EXPECT_EQ(keyboard.take(), "x");
}

TEST(TerminalKeyboard, ALookOfItsOwnAfterTheWaitCountsAsTheLook) {
    Input input;
    TerminalKeyboard keyboard(input.fd[0], {});
    keyboard.waitLooked();
    EXPECT_EQ(keyboard.readAvailable(), In::nothing);
    input.type("k");
    EXPECT_EQ(keyboard.readUnlessLooked(), In::read);
    EXPECT_EQ(keyboard.take(), "k");
}

TEST(TerminalKeyboard, AClosedInputIsGone) {
    Input input;
    TerminalKeyboard keyboard(input.fd[0], {});
    input.type("z");
    input.hangUp();
    EXPECT_EQ(keyboard.readAvailable(), In::read);
    EXPECT_EQ(keyboard.take(), "z");
    // A pipe's closed end reads as empty, as a terminal's hang-up does
    // after epoll reported it readable: the wait takes that as gone.
    EXPECT_EQ(keyboard.readAvailable(), In::nothing);
}

}  // namespace
}  // namespace mk
