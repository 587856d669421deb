/*
 * Tries each place in turn with execv, which returns only on failure, so the loop body continues
 * only when that place could not be started.
 */
#include "sdl_module/sdl_program.hpp"

#include <unistd.h>

#include <cerrno>

#include "console/error_text.hpp"
#include "sdl_module/module_places.hpp"

namespace mk {

std::vector<std::string> sdlProgramPlaces() { return placesOf(MK_SDL_PROGRAM_FILE); }

std::string handOverToSdlProgram(char* const argv[]) {
    std::string why;
    bool whyFromAFile = false;
    for (const std::string& place : sdlProgramPlaces()) {
        ::execv(place.c_str(), argv);
        // Saved at once, because `access` may overwrite errno.
        const int error = errno;
        const bool there = ::access(place.c_str(), F_OK) == 0;
        if (!whyFromAFile) {
            why = place + ": " + systemErrorText(error);
            whyFromAFile = there;
        }
    }
    return why;
}

}  // namespace mk
