/*
 * Checks how the command line arguments, the presence of a terminal and a display, and the value
 * of a variable lead to one LaunchChoice. Two tables feed chooseLaunch: the first compares whole
 * choices, the second only action, front end and style. The screen reader test judges fixed
 * answers as plain strings and then runs real short commands, so it needs sh and sleep on the
 * machine. The last test searches the usage and version texts for the names they must carry.
 */
#include <gtest/gtest.h>

#include "launch/launch_options.hpp"
#include "launch/screen_reader.hpp"

namespace mk {
namespace {

using Action = LaunchChoice::Action;

// The arguments are views, not copies. They refer to string literals, which live as long as the
// program; a row built from a temporary string would dangle.
struct LaunchCase {
    std::vector<std::string_view> args;
    bool terminal;
    bool display;
    // For a usageError the third value names the refused argument: "--window x" gives x, not the
    // valid option before it.
    LaunchChoice expected;
};

TEST(LaunchOptions, ChoosesTheFrontEnd) {
    const LaunchCase cases[] = {
        // No option: the terminal when standard input is one, else a window
        // when there is a display, else neither.
        {{}, true, true, {Action::play, FrontEnd::terminal, {}}},
        {{}, true, false, {Action::play, FrontEnd::terminal, {}}},
        {{}, false, true, {Action::play, FrontEnd::window, {}}},
        {{}, false, false, {Action::play, FrontEnd::none, {}}},
        // Forced either way, whatever is there; the last one counts.
        {{"--window"}, true, false, {Action::play, FrontEnd::window, {}}},
        {{"--terminal"}, false, true, {Action::play, FrontEnd::terminal, {}}},
        {{"--window", "--terminal"}, false, true, {Action::play, FrontEnd::terminal, {}}},
        {{"--help"}, true, true, {Action::help, FrontEnd::none, {}}},
        {{"-h"}, false, false, {Action::help, FrontEnd::none, {}}},
        {{"--window", "--help"}, true, true, {Action::help, FrontEnd::none, {}}},
        {{"--version"}, true, true, {Action::version, FrontEnd::none, {}}},
        {{"--venster"}, true, true, {Action::usageError, FrontEnd::none, "--venster"}},
        {{"--window", "x"}, true, true, {Action::usageError, FrontEnd::none, "x"}},
        {{""}, true, true, {Action::usageError, FrontEnd::none, ""}},
    };
    for (const LaunchCase& c : cases) {
        std::string shown;
        for (auto a : c.args) shown += std::string(a) + " ";
        EXPECT_EQ(chooseLaunch(c.args, {c.terminal, c.display, {}}), c.expected)
            << "args: " << shown << "terminal " << c.terminal << " display " << c.display;
    }
}

TEST(LaunchOptions, ChoosesTheTerminalsStyle) {
    using Style = TerminalStyle;
    struct StyleCase {
        std::vector<std::string_view> args;
        std::string_view variable;
        FrontEnd frontEnd;
        // Style and front end are settled separately: in "--reading --window" the last option
        // brings back the window, yet the style stays reading.
        Style style;
    };
    const StyleCase cases[] = {
        // Left to what the program finds.
        {{}, "", FrontEnd::terminal, Style::automatic},
        // The variable, once and for all; 0 (or no, nee, off, uit) refuses.
        {{}, "1", FrontEnd::terminal, Style::reading},
        {{}, "ja", FrontEnd::terminal, Style::reading},
        {{}, "0", FrontEnd::terminal, Style::fullScreen},
        {{}, "nee", FrontEnd::terminal, Style::fullScreen},
        {{}, "off", FrontEnd::terminal, Style::fullScreen},
        // The options before the variable; the last one counts. --reading
        // is the terminal's.
        {{"--reading"}, "0", FrontEnd::terminal, Style::reading},
        {{"--full-screen"}, "1", FrontEnd::terminal, Style::fullScreen},
        {{"--reading", "--full-screen"}, "", FrontEnd::terminal, Style::fullScreen},
        {{"--full-screen", "--reading"}, "", FrontEnd::terminal, Style::reading},
        {{"--window", "--reading"}, "", FrontEnd::terminal, Style::reading},
        {{"--reading", "--window"}, "", FrontEnd::window, Style::reading},
    };
    for (const StyleCase& c : cases) {
        std::string shown;
        for (auto a : c.args) shown += std::string(a) + " ";
        // Terminal and display are both reported present, so the expected front end depends on the
        // options alone; with none given it is the terminal.
        const LaunchChoice choice = chooseLaunch(c.args, {true, true, c.variable});
        EXPECT_EQ(choice.action, LaunchChoice::Action::play) << shown;
        EXPECT_EQ(choice.frontEnd, c.frontEnd) << shown << "variable " << c.variable;
        EXPECT_EQ(choice.style, c.style) << shown << "variable " << c.variable;
    }
}

TEST(ScreenReader, ReadsTheBusToolsAnswers) {
    EXPECT_TRUE(answerSaysTrue("b true\n"));                       // busctl
    EXPECT_TRUE(answerSaysTrue("   variant       boolean true\n"));  // dbus-send
    EXPECT_FALSE(answerSaysTrue("b false\n"));
    EXPECT_FALSE(answerSaysTrue("   variant       boolean false\n"));
    EXPECT_FALSE(answerSaysTrue(""));
    // Contains "true" as a part of a longer word, so a plain substring search would fail here.
    EXPECT_FALSE(answerSaysTrue("untrue"));
    // A tool that fails or hangs gives no answer.
    EXPECT_EQ(runBriefly({"sh", "-c", "echo b true"}, 2000), std::optional<std::string>("b true\n"));
    // The exit status outweighs the output: the same text as above, followed by status 1, counts
    // as no answer.
    EXPECT_EQ(runBriefly({"sh", "-c", "echo b true; exit 1"}, 2000), std::nullopt);
    // sleep would end successfully after five seconds, so the missing answer comes from the limit
    // of 100 running out first.
    EXPECT_EQ(runBriefly({"sleep", "5"}, 100), std::nullopt);
    // A program that cannot be started gives an empty optional like the other failures, not an
    // exception.
    EXPECT_EQ(runBriefly({"/no/such/tool"}, 100), std::nullopt);
}

TEST(LaunchOptions, UsageNamesEveryOption) {
    const std::string usage = usageText();
    // The last entry is the name of a variable, not an option; the usage text must mention it too.
    for (const char* option : {"--window", "--terminal", "--reading", "--full-screen", "--help", "--version",
                               "MOLVELDERSKAMPIOENTJE_READING"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // rfind with position 0 can match only at the very start, so this is a prefix test; the space
    // makes the name end there.
    EXPECT_EQ(versionText().rfind("molvelderskampioentje ", 0), 0u);
}

}  // namespace
}  // namespace mk
