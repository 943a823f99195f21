// The clock: today's date for the windows and the data module.
#pragma once

#include <cstdint>

#include "platform/datetime.h"

namespace lodgera::platform {

class IClock {
public:
    virtual ~IClock() = default;
    // The local date and time as a date value.
    virtual TDateTime Now() const = 0;
    // Today without the time of day.
    TDateTime Today() const;
    // A monotonic count of nanoseconds (never set back, no date), for the age of what was
    // read: the system's coarse monotonic clock (a few milliseconds of resolution, read
    // without a system call) unless a clock says otherwise.
    virtual std::int64_t MonotonicNanoseconds() const;
};

// The system's local time.
class TSystemClock final : public IClock {
public:
    TDateTime Now() const override;
};

// A clock for tests: shows the moment it was set to; its monotonic count moves only when
// advanced.
class TFakeClock final : public IClock {
public:
    explicit TFakeClock(TDateTime now = 0) : now_(now) {}
    TDateTime Now() const override { return now_; }
    void Set(TDateTime now) { now_ = now; }
    std::int64_t MonotonicNanoseconds() const override { return ticks_; }
    void Advance(std::int64_t nanoseconds) { ticks_ += nanoseconds; }

private:
    TDateTime now_;
    std::int64_t ticks_ = 0;
};

}  // namespace lodgera::platform
