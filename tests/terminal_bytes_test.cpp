// The exact bytes the terminal front end sends, held in fixtures for a few
// terminal types of the system's terminfo database: the first full screen
// (taking the terminal, start-up up to the main menu, giving it back) and
// one blink cycle of the cell frame while a person is to move.
//
// The game runs on the headless console; wherever the terminal console
// would show the screen (every key read, before and after every pause), the
// display memory goes through the real ScreenRenderer and TerminalOutput,
// loaded with the terminal type's description, into a pipe.
//
// The fixtures are tests/fixtures/terminal_bytes/<type>.<screen>.txt: one
// escape sequence, control byte or run of text a line, ESC written \e, other
// control bytes and a line's leading '#' or trailing blank as \xNN, a
// backslash as \\; lines starting with '#' say which update follows. Run
// with MK_UPDATE_FIXTURES=1 to write them afresh; check any change by eye.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board_ui/board_ui.hpp"
#include "console/pc_clock.hpp"
#include "headless/headless_console.hpp"
#include "match/match.hpp"
#include "shell/shell.hpp"
#include "support/test_game.hpp"
#include "terminal/screen_renderer.hpp"
#include "terminal/terminal_output.hpp"
#include "terminal/terminal_session.hpp"
#include "terminal/terminfo.hpp"

#ifndef MK_FIXTURE_DIR
#define MK_FIXTURE_DIR "tests/fixtures"
#endif

namespace mk {
namespace {

// ------------------------------------------------------ bytes as text

void appendEscaped(std::string& line, unsigned char b) {
    static const char hex[] = "0123456789abcdef";
    if (b == 0x1B) {
        line += "\\e";
    } else if (b == '\\') {
        line += "\\\\";
    } else if (b < 0x20 || b == 0x7F) {
        line += "\\x";
        line += hex[b >> 4];
        line += hex[b & 15];
    } else {
        line += static_cast<char>(b);
    }
}

// Where the token starting at `i` ends: an escape sequence (CSI to its final
// byte; ESC, intermediates and a final byte), a control byte, or text up to
// the next escape or control byte.
std::size_t tokenEnd(std::string_view s, std::size_t i) {
    auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
        std::size_t j = i + 1;
        if (j < s.size() && s[j] == '[') {
            ++j;
            while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 &&
                   static_cast<unsigned char>(s[j]) <= 0x3F)
                ++j;
            return std::min(s.size(), j + 1);
        }
        while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 &&
               static_cast<unsigned char>(s[j]) <= 0x2F)
            ++j;
        return std::min(s.size(), j + 1);
    }
    if (isControl(b)) return i + 1;
    std::size_t j = i;
    while (j < s.size() && !isControl(static_cast<unsigned char>(s[j]))) ++j;
    return j;
}

std::string asText(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t end = tokenEnd(bytes, i);
        std::string line;
        for (std::size_t k = i; k < end; ++k) {
            const auto b = static_cast<unsigned char>(bytes[k]);
            const bool leadingHash = k == i && b == '#';
            const bool trailingBlank = k + 1 == end && b == ' ';
            if (leadingHash || trailingBlank)
                line += b == '#' ? "\\x23" : "\\x20";
            else
                appendEscaped(line, b);
        }
        text += line + "\n";
        i = end;
    }
    return text;
}

// ------------------------------------------------ the terminal in a pipe

// A terminal type's output into a pipe, read back after every update.
class PipedTerminal {
public:
    PipedTerminal(const char* type, int rows, int columns, bool keepUpdates = true)
        : rows_(rows), columns_(columns) {
        loaded_ = terminfo::load(type, -1);
        if (!loaded_) return;
        EXPECT_EQ(::pipe(pipe_), 0);
        // Room for the largest update, so that a write never waits.
        fcntl(pipe_[1], F_SETPIPE_SZ, 1 << 20);
        fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
        TerminalCapabilities caps = TerminalCapabilities::fromTerminfo();
        // As the terminal session chooses it, NO_COLOR unset.
        const ColourDepth depth = caps.hasColour ? chooseColourDepth(caps.colours, caps.pairs, false)
                                                 : ColourDepth::monochrome;
        const bool canHideCursor = !caps.civis.empty();
        output_ = std::make_unique<TerminalOutput>(pipe_[1], std::move(caps), depth);
        renderer_ = std::make_unique<ScreenRenderer>(*output_, depth, canHideCursor);
        renderer_->keepUpdates(keepUpdates);
    }
    ~PipedTerminal() {
        renderer_.reset();
        output_.reset();
        if (loaded_) {
            ::close(pipe_[0]);
            ::close(pipe_[1]);
            terminfo::unload();
        }
    }
    bool loaded() const { return loaded_; }
    TerminalOutput& output() { return *output_; }
    ScreenRenderer& renderer() { return *renderer_; }

    // The bytes of one update of the screen at `tick`.
    std::string present(const Console& console, long tick) {
        EXPECT_TRUE(renderer_->present(console, rows_, columns_, startOfTick(tick)));
        return sent();
    }
    // What the output built since, flushed.
    std::string flushed() {
        EXPECT_TRUE(output_->flush());
        return sent();
    }

private:
    std::string sent() {
        std::string bytes;
        char buffer[65536];
        for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

    int rows_, columns_;
    bool loaded_ = false;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<TerminalOutput> output_;
    std::unique_ptr<ScreenRenderer> renderer_;
};

// The headless console, showing its screen where the terminal console does:
// at every key read, and before and after every pause.
class PresentingConsole : public HeadlessConsole {
public:
    using HeadlessConsole::HeadlessConsole;
    std::function<void(const PresentingConsole&)> shown;

    Key readKey() override {
        if (shown) shown(*this);
        return HeadlessConsole::readKey();
    }
    void waitTicks(long ticks) override {
        if (shown) shown(*this);
        HeadlessConsole::waitTicks(ticks);
        if (ticks > 0 && shown) shown(*this);
    }
};

// One update's bytes and when it went out.
struct Update {
    long tick;
    std::string bytes;
};

// Thrown by the screen hook once the updates wanted are in.
struct Enough {};

// The start-up of the game up to its main menu, as each update shows it,
// with what taking the terminal sends first and giving it back last.
std::string firstScreen(const char* type, int rows, int columns) {
    PipedTerminal term(type, rows, columns);
    if (!term.loaded()) return {};
    std::string text;
    beginGameScreen(term.output());
    text += "# taking the terminal\n" + asText(term.flushed());

    PresentingConsole con;
    SeededRandom random;
    Game game(con, random);
    con.shown = [&](const PresentingConsole& c) {
        const std::string bytes = term.present(c, c.now());
        if (!bytes.empty())
            text += "# update at tick " + std::to_string(c.now()) + "\n" + asText(bytes);
        if (!c.pressZones().empty() && test::rowText(c, 20).find("Kies een mogelijkheid") !=
                                           std::string::npos)
            throw Enough{};
    };
    try {
        test::startGame(game);
        runMainLoop(game);
        ADD_FAILURE() << "the main menu never waited";
    } catch (const Enough&) {
    }
    con.shown = nullptr;
    endGameScreen(term.output());
    text += "# giving the terminal back\n" + asText(term.flushed());
    return text;
}

// The updates while Anna (X) is to move on the game screen of round 1: the
// first draws the screen, the frame then blinks in a cycle of three.
constexpr int kBlinkCycle = 3;

std::vector<Update> moveUpdates(const char* type, int rows, int columns, std::size_t count) {
    PipedTerminal term(type, rows, columns);
    if (!term.loaded()) return {};
    PresentingConsole con;
    SeededRandom random;
    Game game(con, random);
    test::startGame(game);
    test::drawFirstMove(game);

    std::vector<Update> updates;
    con.shown = [&](const PresentingConsole& c) {
        std::string bytes = term.present(c, c.now());
        if (!bytes.empty()) updates.push_back({c.now(), std::move(bytes)});
        if (updates.size() == count) throw Enough{};
    };
    try {
        readHumanMove(game);
        ADD_FAILURE() << "the move ended";
    } catch (const Enough&) {
    }
    return updates;
}

std::string blinkCycle(const char* type, int rows, int columns) {
    // The screen, the name and the prompt, then the frame blinks: the
    // updates up to the first whole cycle that the next one repeats.
    constexpr std::size_t kCount = 2 + 6 * kBlinkCycle;
    const std::vector<Update> updates = moveUpdates(type, rows, columns, kCount);
    if (updates.size() != kCount) return {};
    auto repeats = [&](std::size_t start) {
        for (std::size_t k = start; k < start + kBlinkCycle; ++k)
            if (updates[k].bytes != updates[k + kBlinkCycle].bytes) return false;
        return true;
    };
    std::size_t start = 1;
    while (start + 2 * kBlinkCycle <= kCount && !repeats(start)) ++start;
    if (start + 2 * kBlinkCycle > kCount) {
        ADD_FAILURE() << type << ": the frame's blink never settles into a cycle";
        return {};
    }
    std::string text;
    for (std::size_t k = 0; k < start + kBlinkCycle; ++k)
        text += "# update at tick " + std::to_string(updates[k].tick) +
                (k == 0 ? " (the screen afresh)" : k >= start ? " (the cycle)" : "") + "\n" +
                asText(updates[k].bytes);
    return text;
}

// --------------------------------------------------------------- fixtures

const char* const kTypes[] = {"xterm-256color", "xterm", "linux", "tmux-256color", "vt100"};

std::string fixturePath(const std::string& type, const std::string& screen) {
    return std::string(MK_FIXTURE_DIR) + "/terminal_bytes/" + type + "." + screen + ".txt";
}

::testing::AssertionResult matchesByteFixture(const std::string& actual, const std::string& type,
                                              const std::string& screen) {
    const std::string path = fixturePath(type, screen);
    if (std::getenv("MK_UPDATE_FIXTURES")) {
        std::ofstream(path) << actual;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path);
    if (!in) return ::testing::AssertionFailure() << "no fixture " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return ::testing::AssertionSuccess();
    // The first line that differs.
    std::istringstream a(actual), e(expected.str());
    std::string la, le;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreE = static_cast<bool>(std::getline(e, le));
        if (!moreA && !moreE) break;
        if (la != le || moreA != moreE)
            return ::testing::AssertionFailure()
                   << path << " line " << line << ": expected \"" << le << "\", sent \"" << la << "\"";
    }
    return ::testing::AssertionFailure() << path << " differs";
}

class TerminalBytes : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!terminfo::load(GetParam(), -1)) GTEST_SKIP() << "terminfo lacks " << GetParam();
        terminfo::unload();
    }
};

TEST_P(TerminalBytes, FirstScreen) {
    const std::string text = firstScreen(GetParam(), 25, 80);
    EXPECT_TRUE(matchesByteFixture(text, GetParam(), "first_screen"));
    // The game's screen stands in the top left corner of a larger window,
    // drawn with the same bytes.
    EXPECT_EQ(firstScreen(GetParam(), 40, 132), text);
}

TEST_P(TerminalBytes, BlinkCycleOfTheCellFrame) {
    const std::string text = blinkCycle(GetParam(), 25, 80);
    EXPECT_TRUE(matchesByteFixture(text, GetParam(), "blink"));
    EXPECT_EQ(blinkCycle(GetParam(), 40, 132), text);
}

// An update sent again as it went out before, or skipped as bringing
// nothing new, is at every step what a renderer that works each one out
// afresh sends: through phase changes and wakes within a phase,
// with the cursor shown, moved and hidden between them, a cell changed, a
// blinking cell written again as it was, then with another character and
// in other colours, the terminal's state forgotten
// (after a suspension) and a resize.
TEST_P(TerminalBytes, UpdatesSentAgainAreThoseWorkedOutAfresh) {
    PipedTerminal kept(GetParam(), 25, 80), afresh(GetParam(), 25, 80, false);
    HeadlessConsole con;
    con.setTextMode(40);
    con.setColours(7, 1);
    con.clearScreen();
    con.setColours(15 + 16, 4);
    con.writeAt(5, 10, "+--+");
    con.setColours(14, 1);
    con.writeAt(12, 3, "Geef Uw zet");
    con.hideCursor();
    const std::vector<std::function<void()>> between = {
        [] {}, [] {}, [] {}, [] {}, [] {},
        [&] { con.moveCursor(12, 15), con.showCursor(); }, [] {}, [] {}, [] {},
        [&] { con.moveCursor(12, 16); }, [] {}, [] {},
        [&] { con.hideCursor(); }, [] {}, [] {},
        [&] { con.setColours(12, 1), con.writeAt(3, 3, "X"); }, [] {}, [] {}, [] {},
        [&] { con.setColours(15 + 16, 4), con.writeAt(5, 10, "+"); }, [] {}, [] {},
        [&] { con.writeAt(5, 10, "*"); }, [] {}, [] {}, [] {},
        [&] { con.setColours(15 + 16, 2), con.writeAt(5, 10, "*"); }, [] {}, [] {}, [] {},
        [&] { kept.output().forget(), afresh.output().forget(); }, [] {}, [] {},
        [&] { kept.renderer().invalidate(), afresh.renderer().invalidate(); }, [] {}, [] {}, [] {},
    };
    long tick = 0;
    std::vector<std::string> sent;
    for (std::size_t step = 0; step < between.size(); ++step) {
        between[step]();
        // Every phase change, and a wake within a phase between them.
        for (int wake = 0; wake < 2; ++wake, tick += 3) {
            const std::string bytes = kept.present(con, tick);
            ASSERT_EQ(bytes, afresh.present(con, tick)) << "step " << step << ", tick " << tick;
            sent.push_back(bytes);
        }
    }
    // The blink went on all along.
    EXPECT_GT(std::count_if(sent.begin(), sent.end(), [](const std::string& b) { return !b.empty(); }), 20);
}

// More updates than the renderer keeps: updates of one to four stretches,
// some of hundreds of bytes, each sent twice at once and all of
// them again in later rounds (so older kept ones give way to newer ones),
// are at every step what a renderer that works each one out afresh sends.
TEST_P(TerminalBytes, MoreUpdatesThanKeptAreAsWorkedOutAfresh) {
    PipedTerminal kept(GetParam(), 25, 80), afresh(GetParam(), 25, 80, false);
    HeadlessConsole con;
    con.setTextMode(80);
    con.setColours(7, 0);
    con.clearScreen();
    con.hideCursor();
    long tick = 0;
    const auto fill = [&](int u, bool shown) {
        const int rows = 1 + u % 4;
        for (int r = 0; r < rows; ++r) {
            const int row = 1 + (u * 5 + r) % 25;
            if (!shown) {
                // Dots rather than blanks: text blanked and written again
                // is a blink to the quiet blink, which then draws it in its
                // own way.
                con.setColours(7, 0);
                con.writeAt(row, 1, std::string(80, '.'));
            } else if (u % 3 == 0) {
                // A colour a cell: hundreds of bytes a line.
                for (int c = 1; c <= 80; ++c) {
                    con.setColours(1 + (c + u) % 15, (c / 3 + r) % 8);
                    con.writeAt(row, c, std::string(1, static_cast<char>('a' + (c + u) % 26)));
                }
            } else {
                con.setColours(1 + (u + r) % 15, u % 8);
                con.writeAt(row, 1 + u % 7, "Zet " + std::to_string(u) + "." + std::to_string(r));
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int u = 0; u < 24; ++u) {
            for (int twice = 0; twice < 2; ++twice) {
                for (const bool shown : {true, false}) {
                    fill(u, shown);
                    const std::string bytes = kept.present(con, tick);
                    ASSERT_EQ(bytes, afresh.present(con, tick))
                        << "round " << round << ", update " << u << (shown ? " shown" : " dotted");
                    ASSERT_FALSE(bytes.empty());
                    tick += 1;
                }
            }
        }
    }
}

// Text blanked and written again, time after time, is a blink that the
// quiet blink draws hidden from the second time on: a kept update from
// before that must not bring the plain blanks back.
TEST_P(TerminalBytes, KeptUpdatesFollowTheQuietBlink) {
    PipedTerminal kept(GetParam(), 25, 80), afresh(GetParam(), 25, 80, false);
    HeadlessConsole con;
    con.setTextMode(80);
    con.setColours(7, 0);
    con.clearScreen();
    con.hideCursor();
    long tick = 0;
    // The screen drawn afresh first, so that every update after it may be kept.
    ASSERT_EQ(kept.present(con, tick), afresh.present(con, tick));
    for (int round = 0; round < 6; ++round) {
        for (const bool shown : {true, false}) {
            con.setColours(14, 1);
            con.writeAt(12, 30, shown ? "Geef Uw zet" : "           ");
            const std::string bytes = kept.present(con, tick);
            ASSERT_EQ(bytes, afresh.present(con, tick)) << "round " << round << (shown ? ", shown" : ", blanked");
            tick += 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalBytes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace mk
