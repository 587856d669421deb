// The command line: which front end to start, or the help, the version or
// a usage error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mk {

enum class FrontEnd { terminal, window, none };

struct LaunchSituation {
    bool inputIsTerminal = false;  // standard input is a terminal
    bool hasDisplay = false;       // DISPLAY or WAYLAND_DISPLAY is set and not empty
};

struct LaunchChoice {
    enum class Action { play, help, version, usageError };
    Action action = Action::play;
    // With play: the front end; `none` when neither can start (no terminal
    // on standard input and no display).
    FrontEnd frontEnd = FrontEnd::none;
    std::string badOption;  // with usageError
    bool operator==(const LaunchChoice&) const = default;
};

// `args` without the program name. --window and --terminal choose the front
// end (the last one given counts); without either the terminal is chosen
// when standard input is one, else the window when there is a display.
LaunchChoice chooseLaunch(const std::vector<std::string_view>& args, const LaunchSituation& situation);

// The short Dutch usage that --help prints.
std::string usageText();
std::string versionText();

}  // namespace mk
