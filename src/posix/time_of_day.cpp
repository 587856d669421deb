/*
 * Adds up the local clock's hours, minutes, seconds and fraction: 01:02:03.5 gives 3723.5.
 */
#include "posix/time_of_day.hpp"

#include <ctime>

namespace mk {

double secondsSinceLocalMidnight() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

}  // namespace mk
