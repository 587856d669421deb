// Whether a screen reader is running where the game is started, found
// without a library of its own: speakup loaded in the kernel, for a game on
// the text console; for a game in a terminal window, Orca running for the
// same user, or the desktop's accessibility bus saying a screen reader is
// on (asked through the D-Bus command-line tools, with a short time limit,
// never starting the bus).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mk {

enum class ScreenReader { none, speakup, desktop };

// Looks only where it can matter: speakup when standard input is a
// virtual console, the desktop's bus when there is a display and a session
// bus.
ScreenReader findScreenReader(bool hasDisplay);

// What the bus tools answer for the property (busctl's "b true", dbus-send's
// "variant boolean true"): whether it is true.
bool answerSaysTrue(std::string_view answer);

// Runs `argv` (looked up in PATH) with no input and standard error thrown
// away, and gives its standard output; none when it cannot be run, fails,
// or takes longer than `limitMs` (then it is killed).
std::optional<std::string> runBriefly(const std::vector<std::string>& argv, int limitMs);

}  // namespace mk
