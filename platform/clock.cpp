/*
 * Turns the system's clocks into a date value, whole days plus a fraction of a day, and into a
 * monotonic nanosecond count.
 */
#include "platform/clock.h"

#include <cmath>
#include <ctime>

namespace lodgera::platform {

TDateTime IClock::Today() const { return std::trunc(Now()); }

std::int64_t IClock::MonotonicNanoseconds() const {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

TDateTime TSystemClock::Now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
    // tm counts years from 1900 and months from 0. At 06:00 the fraction is 21600 / 86400 = 0.25.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + seconds / 86400.0;
}

}  // namespace lodgera::platform
