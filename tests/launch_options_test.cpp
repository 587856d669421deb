#include <gtest/gtest.h>

#include "launch/launch_options.hpp"

namespace mk {
namespace {

using Action = LaunchChoice::Action;

struct LaunchCase {
    std::vector<std::string_view> args;
    bool terminal;
    bool display;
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
        EXPECT_EQ(chooseLaunch(c.args, {c.terminal, c.display}), c.expected)
            << "args: " << shown << "terminal " << c.terminal << " display " << c.display;
    }
}

TEST(LaunchOptions, UsageNamesEveryOption) {
    const std::string usage = usageText();
    for (const char* option : {"--window", "--terminal", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(versionText().rfind("molvelderskampioentje ", 0), 0u);
}

}  // namespace
}  // namespace mk
