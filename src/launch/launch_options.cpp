/*
 * Turns the arguments and the surroundings into one launch choice, and holds the help and version
 * texts. The arguments are read first, left to right. The reading setting then fills in a style
 * they left open, and the surroundings a front end they left open. Nothing here reads the
 * environment or prints; the caller passes the situation in and acts on the result.
 */
#include "launch/launch_options.hpp"

namespace mk {

LaunchChoice chooseLaunch(const std::vector<std::string_view>& args, const LaunchSituation& situation) {
    LaunchChoice choice;
    bool chosen = false;
    for (std::string_view arg : args) {
        // Returns at once, as an unknown option does, so the first of them wins: `--help --foo`
        // gives the help, `--foo --help` the usage error.
        if (arg == "--help" || arg == "-h") return {LaunchChoice::Action::help, FrontEnd::none, {}};
        if (arg == "--version") return {LaunchChoice::Action::version, FrontEnd::none, {}};
        if (arg == "--window") {
            choice.frontEnd = FrontEnd::window;
            chosen = true;
        } else if (arg == "--terminal") {
            choice.frontEnd = FrontEnd::terminal;
            chosen = true;
        } else if (arg == "--reading") {
            choice.frontEnd = FrontEnd::terminal;
            choice.style = TerminalStyle::reading;
            chosen = true;
        } else if (arg == "--full-screen") {
            // Leaves `chosen` alone: this says how to draw, not where, so without a terminal on
            // input a display still gets the window.
            choice.style = TerminalStyle::fullScreen;
        } else {
            return {LaunchChoice::Action::usageError, FrontEnd::none, std::string(arg)};
        }
    }
    if (choice.style == TerminalStyle::automatic && !situation.readingSetting.empty()) {
        const std::string_view v = situation.readingSetting;
        // The match is exact and case-sensitive: "NEE" or "false" selects the reading mode. An off
        // value gives fullScreen, not automatic, so the caller's search for a screen reader is
        // skipped too.
        const bool off = v == "0" || v == "nee" || v == "no" || v == "uit" || v == "off";
        choice.style = off ? TerminalStyle::fullScreen : TerminalStyle::reading;
    }
    if (!chosen) {
        choice.frontEnd = situation.inputIsTerminal ? FrontEnd::terminal
                          : situation.hasDisplay    ? FrontEnd::window
                                                    : FrontEnd::none;
    }
    return choice;
}

std::string usageText() {
    return "Gebruik: molvelderskampioentje [--window | --terminal | --reading]\n"
           "                             [--full-screen]\n"
           "Boter, kaas en eieren op een PC-tekstscherm.\n"
           "\n"
           "  --window       spelen in een eigen venster\n"
           "  --terminal     spelen in de terminal\n"
           "  --reading      spelen in de terminal in de leesstand: geen vol scherm,\n"
           "                 elke gebeurtenis een regel tekst, voor een schermlezer\n"
           "                 of brailleleesregel (B leest het bord voor)\n"
           "  --full-screen  altijd het volle scherm, ook met een schermlezer\n"
           "  --help         deze uitleg tonen\n"
           "  --version      het versienummer tonen\n"
           "\n"
           "Zonder keuze speelt het spel in de terminal als de invoer er een is,\n"
           "anders in een venster als er een beeldscherm is. De terminal kiest de\n"
           "leesstand zelf als er een schermlezer draait (Orca, speakup) of als het\n"
           "terminaltype geen scherm kan tekenen (TERM=dumb); de eerste regel zegt\n"
           "dan hoe U het volle scherm krijgt. " + std::string(kReadingVariable) + "=1\n"
           "kiest de leesstand altijd, =0 nooit.\n";
}

std::string versionText() { return "molvelderskampioentje " MK_VERSION "\n"; }

}  // namespace mk
