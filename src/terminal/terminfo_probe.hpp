// Whether terminfo knows a terminal type, asked without opening a screen.
#pragma once

namespace mk {

// True when terminfo has a description of `name` (for the terminal on `fd`).
bool terminalTypeKnown(const char* name, int fd);

}  // namespace mk
