/*
 * Turns the command line into a decision on what to run, and supplies the help and version texts.
 * It prints nothing and looks up nothing itself: the caller passes in what it knows of terminal
 * and display, then acts on the result. Arguments are taken from left to right, and the situation
 * counts only when they name no front end.
 */
#include "launch/launch_options.hpp"

namespace mk {

LaunchChoice chooseLaunch(const std::vector<std::string_view>& args, const LaunchSituation& situation) {
    LaunchChoice choice;
    bool chosen = false;
    for (std::string_view arg : args) {
        // Ends the scan at once, so the first such argument decides: "--help --foo" gives help,
        // "--foo --help" a usage error for "--foo".
        if (arg == "--help" || arg == "-h") return {LaunchChoice::Action::help, FrontEnd::none, {}};
        if (arg == "--version") return {LaunchChoice::Action::version, FrontEnd::none, {}};
        if (arg == "--window") {
            // Taken as asked, without a look at the situation; main checks whether a terminal is
            // really there.
            choice.frontEnd = FrontEnd::window;
            chosen = true;
        } else if (arg == "--terminal") {
            choice.frontEnd = FrontEnd::terminal;
            chosen = true;
        } else {
            return {LaunchChoice::Action::usageError, FrontEnd::none, std::string(arg)};
        }
    }
    if (!chosen) {
        choice.frontEnd = situation.inputIsTerminal ? FrontEnd::terminal
                          : situation.hasDisplay    ? FrontEnd::window
                                                    : FrontEnd::none;
    }
    return choice;
}

std::string usageText() {
    return "Gebruik: molvelderskampioentje [--window | --terminal]\n"
           "Boter, kaas en eieren op een PC-tekstscherm.\n"
           "\n"
           "  --window     spelen in een eigen venster\n"
           "  --terminal   spelen in de terminal\n"
           "  --help       deze uitleg tonen\n"
           "  --version    het versienummer tonen\n"
           "\n"
           "Zonder keuze speelt het spel in de terminal als de invoer er een is,\n"
           "anders in een venster als er een beeldscherm is.\n";
}

// MK_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string versionText() { return "molvelderskampioentje " MK_VERSION "\n"; }

}  // namespace mk
