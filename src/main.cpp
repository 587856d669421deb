// MOLVELDERSKAMPIOENTJE: the command line, a console (the terminal or a
// window), the random source and the game, wired together. The window
// lives in the SDL module, loaded only when a window is to be opened.
//
// Built two ways. On the system's shared libraries (MK_HANDS_OVER 0) the
// program loads the SDL module itself, for a window at the start and for
// the terminal's tones at the first; as the SDL program beside a static
// one (MK_SOUND_PROCESS 1) it is also that program's sound process.
// Linked statically (MK_HANDS_OVER 1), without a dynamic loader to load
// the module, it hands a window session to the SDL program and sends the
// terminal's tones to it (sdl_module/sdl_program.hpp, sound_process.hpp).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/error_text.hpp"
#include "launch/launch_options.hpp"
#include "launch/screen_reader.hpp"
#include "game/game_state.hpp"
#include "shell/shell.hpp"
#if MK_HANDS_OVER
#include "sdl_module/sdl_program.hpp"
#include "sdl_module/sound_process.hpp"
#else
#include "sdl_module/sdl_library.hpp"
#endif
#if MK_SOUND_PROCESS
#include "sdl_module/sound_process.hpp"
#endif
#include "terminal/reading_console.hpp"
#include "terminal/terminal_console.hpp"

namespace {

// The terminal's speaker at its first tone.
mk::TonePlayerLoader speaker() {
#if MK_HANDS_OVER
    return &mk::startSoundProcess;
#else
    return mk::moduleTonePlayerLoader();
#endif
}

// A variable that is set but empty counts as not set.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Runs the whole game on a console that is ready for use and returns the exit status: 0 when the
// main loop returns, otherwise the one carried by ProgramTerminated. That exception is caught here
// so that endOfProgram runs on both ways out; other exceptions pass on to main without it.
int play(mk::Console& console) {
    mk::SeededRandom random;
    mk::Game game(console, random);
    int status = 0;
    try {
        mk::startUp(game);
        mk::initGlobals(game);
        mk::runMainLoop(game);
    } catch (const mk::ProgramTerminated& end) {
        status = end.status;
    }
    console.endOfProgram();
    return status;
}

// Writes `text` to standard output: 0 when it got there, otherwise a line
// on standard error and 1 (a full disk, a closed pipe, a closed output).
int printed(const std::string& text) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (written) return 0;
    const int error = errno;
    const char* why = error == ENOSPC ? "de schijf is vol"
                      : error == EBADF ? "de uitvoer is gesloten"
                      : error == EPIPE ? "niemand leest de uitvoer"
                                       : nullptr;
    const std::string other = why == nullptr && error != 0 ? mk::systemErrorText(error) : std::string();
    if (!other.empty()) why = other.c_str();
    std::fprintf(stderr, "molvelderskampioentje: de uitvoer kan niet worden geschreven%s%s\n",
                 why ? ": " : "", why ? why : "");
    return 1;
}

// The game in the reading mode; `firstLine` says why and how to get the
// full screen when the program chose the mode itself.
int playReading(const std::string& firstLine) {
    mk::ReadingConsole console(firstLine, speaker());
    const int status = play(console);
    console.restoreTerminal();
    return status;
}

constexpr const char* kHowToGetTheFullScreen =
    " Het volle scherm: start met --full-screen, of zet MOLVELDERSKAMPIOENTJE_READING=0.";

}  // namespace

int main(int argc, char** argv) {
#if MK_SOUND_PROCESS
    // Started by the static program with a socket for its input.
    struct stat input {};
    if (argc == 2 && std::string_view(argv[1]) == mk::kSoundProcessArgument && fstat(STDIN_FILENO, &input) == 0 &&
        S_ISSOCK(input.st_mode))
        return mk::runSoundProcess(STDIN_FILENO);
#endif
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char* reading = std::getenv(mk::kReadingVariable);
    const bool hasDisplay = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    const mk::LaunchChoice choice =
        mk::chooseLaunch(args, {isatty(STDIN_FILENO) == 1, hasDisplay, reading ? reading : ""});
    using Action = mk::LaunchChoice::Action;
    switch (choice.action) {
    case Action::help: return printed(mk::usageText());
    case Action::version: return printed(mk::versionText());
    case Action::usageError:
        std::fprintf(stderr, "molvelderskampioentje: onbekende optie: %s\n%s", choice.badOption.c_str(),
                     mk::usageText().c_str());
        return 2;
    case Action::play: break;
    }
    if (choice.frontEnd == mk::FrontEnd::none ||
        (choice.frontEnd == mk::FrontEnd::terminal && !isatty(STDIN_FILENO))) {
        std::fputs("molvelderskampioentje: de invoer is geen terminal; start het spel in een "
                   "terminalvenster\n",
                   stderr);
        return 1;
    }
    if (choice.frontEnd == mk::FrontEnd::terminal && !isatty(STDOUT_FILENO)) {
        std::fputs("molvelderskampioentje: de uitvoer is geen terminal; start het spel zonder "
                   "de uitvoer om te leiden\n",
                   stderr);
        return 1;
    }
    try {
        if (choice.frontEnd == mk::FrontEnd::window) {
#if MK_HANDS_OVER
            // Before anything is drawn; returns only when it cannot.
            const std::string why = mk::handOverToSdlProgram(argv);
            std::fprintf(stderr,
                         "molvelderskampioentje: het venster kan niet worden geopend: SDL2 kan niet "
                         "worden geladen (%s)\n",
                         why.c_str());
            return 1;
#else
            std::string why;
            const std::unique_ptr<mk::SdlLibrary> sdl = mk::SdlLibrary::load(why);
            if (!sdl) {
                std::fprintf(stderr,
                             "molvelderskampioentje: het venster kan niet worden geopend: SDL2 kan niet "
                             "worden geladen (%s)\n",
                             why.c_str());
                return 1;
            }
            const std::unique_ptr<mk::Console> console =
                sdl->module().openWindow(isSet("NO_COLOR"), "molvelderskampioentje");
            return play(*console);
#endif
        }
        if (choice.style == mk::TerminalStyle::reading) return playReading({});
        if (choice.style == mk::TerminalStyle::automatic) {
            switch (mk::findScreenReader(hasDisplay)) {
            case mk::ScreenReader::speakup:
                return playReading(std::string("Leesstand: elke gebeurtenis een regel, voor speakup.") +
                                   kHowToGetTheFullScreen);
            case mk::ScreenReader::desktop:
                return playReading(std::string("Leesstand: elke gebeurtenis een regel, voor de schermlezer.") +
                                   kHowToGetTheFullScreen);
            case mk::ScreenReader::none: break;
            }
        }
        std::unique_ptr<mk::TerminalConsole> console;
        try {
            console = std::make_unique<mk::TerminalConsole>(speaker());
        } catch (const mk::TerminalCannotDraw&) {
            // Not a screen, but lines it can take.
            if (choice.style == mk::TerminalStyle::fullScreen) throw;
            return playReading("Leesstand: dit terminaltype kan het scherm niet tekenen, het spel schrijft "
                               "regels.");
        }
        const int status = play(*console);
        console->restoreTerminal();
        return status;
    } catch (const std::exception& e) {
        // The game's own failures say why in Dutch; the library's (no
        // memory, no thread) are said in Dutch here.
        std::fprintf(stderr, "molvelderskampioentje: %s\n", mk::failureText(e).c_str());
        return 1;
    }
}
