// The command line: which front end to start, or the help, the version or
// a usage error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mk {

enum class FrontEnd { terminal, window, none };
// How the terminal shows the game: the full screen, or plain lines for a
// screen reader (the reading mode); `automatic` leaves it to what the
// program finds (a screen reader running, a terminal that cannot draw).
enum class TerminalStyle { automatic, fullScreen, reading };

// The environment variable that chooses the reading mode once and for all
// (in a profile): "1" (or any other value) for the reading mode, "0" for
// the full screen.
inline constexpr const char* kReadingVariable = "MOLVELDERSKAMPIOENTJE_READING";

struct LaunchSituation {
    bool inputIsTerminal = false;  // standard input is a terminal
    bool hasDisplay = false;       // DISPLAY or WAYLAND_DISPLAY is set and not empty
    std::string_view readingSetting;  // the value of kReadingVariable, if set
};

struct LaunchChoice {
    enum class Action { play, help, version, usageError };
    Action action = Action::play;
    // With play: the front end; `none` when neither can start (no terminal
    // on standard input and no display).
    FrontEnd frontEnd = FrontEnd::none;
    std::string badOption;  // with usageError
    // With the terminal: how it shows the game.
    TerminalStyle style = TerminalStyle::automatic;
    bool operator==(const LaunchChoice&) const = default;
};

// `args` without the program name. --window and --terminal choose the front
// end (the last one given counts); without either the terminal is chosen
// when standard input is one, else the window when there is a display.
// --reading (the terminal in the reading mode) and --full-screen choose the
// terminal's style, before kReadingVariable; the last one given counts.
LaunchChoice chooseLaunch(const std::vector<std::string_view>& args, const LaunchSituation& situation);

// The short Dutch usage that --help prints.
std::string usageText();
std::string versionText();

}  // namespace mk
