// The terminal type's description, from the terminfo database of ncurses:
// the one place that includes term.h, which defines a macro for every
// capability name.
#pragma once

#include <string>

namespace mk::terminfo {

// Loads the description of terminal type `name` for the terminal on `fd`;
// false when terminfo does not know the type, or when its description
// could not be read for want of a file descriptor or of memory: then
// `cause`, when given, is set to the error number (EMFILE, ENFILE, ENOMEM).
// Only one is loaded at a time.
bool load(const char* name, int fd, int* cause = nullptr);
// Frees the loaded description.
void unload();

// A string capability without its delay padding ("$<5>"); empty when the
// type lacks it.
std::string text(const char* capability);
// The string capability with its parameters filled in; empty when lacking.
std::string with(const char* capability, int a, int b = 0);
// A numeric capability, or -1.
int number(const char* capability);
bool flag(const char* capability);

}  // namespace mk::terminfo
