// The clock: today's date for the windows and the data module.
#pragma once

#include "platform/datetime.h"

namespace lodgera::platform {

class IClock {
public:
    virtual ~IClock() = default;
    // The local date and time as a date value.
    virtual TDateTime Now() const = 0;
    // Today without the time of day.
    TDateTime Today() const;
};

// The system's local time.
class TSystemClock final : public IClock {
public:
    TDateTime Now() const override;
};

// A clock for tests: shows the moment it was set to.
class TFakeClock final : public IClock {
public:
    explicit TFakeClock(TDateTime now = 0) : now_(now) {}
    TDateTime Now() const override { return now_; }
    void Set(TDateTime now) { now_ = now; }

private:
    TDateTime now_;
};

}  // namespace lodgera::platform
