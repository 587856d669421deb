// The wall clock as the PC's time of day: seconds since local midnight.
#pragma once

namespace mk {

double secondsSinceLocalMidnight();

}  // namespace mk
