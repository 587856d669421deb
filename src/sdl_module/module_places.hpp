// Where the SDL module and the program that loads it are looked for:
// beside the running program (the build tree), then in the private
// library folder, found from where the program itself is (/proc/self/exe),
// so an installed tree may be moved.
#pragma once

#include <string>
#include <vector>

namespace mk {

// `file` in each of those places, in that order.
std::vector<std::string> placesOf(const char* file);

}  // namespace mk
