// The SDL program: the game linked on the system's shared libraries, with
// the dynamic loader that the SDL module needs. A game linked without one
// hands a window session to it, found where the module is found
// (module_places.hpp), and runs it as its sound process.
#pragma once

#include <string>
#include <vector>

namespace mk {

// Where the SDL program is looked for, in order.
std::vector<std::string> sdlProgramPlaces();

// Replaces this process by the SDL program with the same arguments and
// environment. Returns only when it cannot: with the reason, naming the
// first program there is or, without any, the installed place.
std::string handOverToSdlProgram(char* const argv[]);

}  // namespace mk
