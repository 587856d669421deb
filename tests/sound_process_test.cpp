// The sound process's plumbing: the records the game sends it, and the
// child started beside the game and fed through a socket.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <cstring>
#include <limits>

#include "posix/child_process.hpp"
#include "sdl_module/sound_process.hpp"

namespace mk {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Zero is where the two figures part: 440 Hz for 0 ticks is taken, 0 Hz for 9 ticks is refused. A
// stop passes even with NaN and -1, so its figures must stay unchecked.
TEST(SoundRecordTest, OnlyWholeRecordsOfAKnownKindWithATonesFiguresInRange) {
    struct Case {
        const char* what;
        SoundRecord record;
        bool taken;
    };
    const Case cases[] = {
        {"a tone", {SoundRecord::tone, 0, 440, 9}, true},
        {"a rest", {SoundRecord::tone, 0, 30000, 1}, true},
        {"a tone of no length", {SoundRecord::tone, 0, 440, 0}, true},
        {"a stop, whatever its figures", {SoundRecord::stop, 0, kNaN, -1}, true},
        {"an unknown kind", {3, 0, 440, 9}, false},
        {"no kind", {0, 0, 440, 9}, false},
        {"no frequency", {SoundRecord::tone, 0, 0, 9}, false},
        {"a negative frequency", {SoundRecord::tone, 0, -440, 9}, false},
        {"a frequency not a number", {SoundRecord::tone, 0, kNaN, 9}, false},
        {"an endless frequency", {SoundRecord::tone, 0, kInf, 9}, false},
        {"a negative length", {SoundRecord::tone, 0, 440, -1}, false},
        {"a length not a number", {SoundRecord::tone, 0, 440, kNaN}, false},
        {"an endless length", {SoundRecord::tone, 0, 440, kInf}, false},
    };
    for (const Case& c : cases) {
        const auto read = readSoundRecord(&c.record, sizeof c.record);
        EXPECT_EQ(read.has_value(), c.taken) << c.what;
        // Only a tone's figures are compared: the stop in the table carries NaN, which is unequal
        // even to itself, so EXPECT_EQ would fail on it.
        if (read && c.record.kind == SoundRecord::tone) {
            EXPECT_EQ(read->hz, c.record.hz) << c.what;
            EXPECT_EQ(read->ticks, c.record.ticks) << c.what;
        }
    }
    const SoundRecord tone{SoundRecord::tone, 0, 440, 9};
    // The valid tone sits at the front of a buffer one byte too long, so the length alone can be
    // the reason for refusal, and the reader has real memory behind that extra byte.
    char longer[sizeof tone + 1] = {};
    std::memcpy(longer, &tone, sizeof tone);
    EXPECT_FALSE(readSoundRecord(&tone, sizeof tone - 1)) << "a part of a record";
    EXPECT_FALSE(readSoundRecord(longer, sizeof longer)) << "more than a record";
    EXPECT_FALSE(readSoundRecord(&tone, 0)) << "an empty message";
}

// Blocks until the child ends, and reaps it. The -1 for a child that did not exit by itself can't
// be mistaken for an exit status, which is 0 to 255. Callers check the pid first, because waitpid
// takes -1 to mean any child.
int exitStatusOf(ChildProcess& child) {
    int status = -1;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess startShell(const char* script) {
    char shell[] = "/bin/bash", dashC[] = "-c";
    std::string text = script;
    char* const argv[] = {shell, dashC, text.data(), nullptr};
    return startFedChild(shell, argv);
}

TEST(FedChildTest, ItsInputIsTheSocketItsOutputGoesNowhereNothingIsBlocked) {
    // The game's thread may hold signals back when it starts the child.
    sigset_t usr1, before;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    // A signal mask is inherited through fork and exec, so SIGUSR1 would show up in the child's
    // SigBlk unless startFedChild clears it.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &before), 0);
    // Each check has its own exit status, so a failure names its cause: 1 input, 2 output, 3 error
    // output, 4 blocked signals.
    ChildProcess child = startShell(
        "[ -S /proc/self/fd/0 ] || exit 1; [ /proc/self/fd/1 -ef /dev/null ] || exit 2;"
        "[ /proc/self/fd/2 -ef /dev/null ] || exit 3;"
        "grep -Eq '^SigBlk:[[:space:]]+0+$' /proc/self/status || exit 4; exit 0");
    // Restored before the first ASSERT that can leave the test, or a failed start would keep
    // SIGUSR1 blocked for later tests.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(exitStatusOf(child), 0);
    ::close(child.socket);
}

TEST(FedChildTest, WhatIsSentArrivesAndTheChildSeesTheEndWhenTheGameLetsGo) {
    // The child counts the bytes it reads until its input ends.
    ChildProcess child = startShell("n=$(wc -c); [ \"$n\" = 48 ] && exit 0; exit 1");
    ASSERT_GT(child.pid, 0);
    const SoundRecord tone{SoundRecord::tone, 0, 440, 9};
    EXPECT_TRUE(sendWhole(child.socket, &tone, sizeof tone));
    EXPECT_TRUE(sendWhole(child.socket, &tone, sizeof tone));
    // The pid is set aside and put back after letChildGo, because exitStatusOf needs it.
    const pid_t pid = child.pid;
    // This must come before the wait: wc reads until its input ends, so waiting with the socket
    // still open would hang.
    letChildGo(child);
    EXPECT_EQ(child.socket, -1);
    child.pid = pid;
    EXPECT_EQ(exitStatusOf(child), 0);
}

TEST(FedChildTest, SendingToAChildThatIsGoneFailsWithoutASignal) {
    ChildProcess child = startShell("exit 0");
    ASSERT_GT(child.pid, 0);
    // Once the child is reaped its end of the socket is closed; without this wait the send could
    // still succeed.
    EXPECT_EQ(exitStatusOf(child), 0);
    const SoundRecord stop{SoundRecord::stop, 0, 0, 0};
    // A SIGPIPE would end this test program here.
    EXPECT_FALSE(sendWhole(child.socket, &stop, sizeof stop));
    ::close(child.socket);
    EXPECT_FALSE(sendWhole(-1, &stop, sizeof stop));
}

TEST(FedChildTest, AProgramThatIsNotThereIsNoChild) {
    char missing[] = "/nonexistent/molvelderskampioentje-sdl";
    char* const argv[] = {missing, nullptr};
    const ChildProcess child = startFedChild(missing, argv);
    EXPECT_EQ(child.pid, -1);
    EXPECT_EQ(child.socket, -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace mk
