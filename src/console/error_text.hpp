// The causes of failures as the player reads them: a system error number
// and an exception from the standard library, each said in Dutch. The C
// library's and the C++ library's own texts are English (and depend on a
// locale the game never sets), so none of them reaches the player.
#pragma once

#include <exception>
#include <string>

namespace mk {

// The cause behind error number `code` (errno), in a few Dutch words.
std::string systemErrorText(int code);

// The cause behind an exception that reached the end of the program: for
// the game's own failures (a std::runtime_error carrying a Dutch line) its
// message; for the library's (no memory, no thread, a system error) the
// cause in Dutch.
std::string failureText(const std::exception& failure);

}  // namespace mk
