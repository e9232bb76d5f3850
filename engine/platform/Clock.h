#pragma once
// The wall clock: Unix time in seconds and milliseconds and the local date and time. Game
// timers never read it (they use engine Time); it serves the records that must mean a real
// date, such as the first-start time and the reminder schedule. Tests install a ManualClock
// through the engine's services; without one the system clock answers.

#include <cstdint>

namespace engine {

// A calendar date and clock time with no time zone attached.
struct LocalDateTime {
    std::int32_t year = 1970;
    std::int32_t month = 1;  // 1..12
    std::int32_t day = 1;    // 1..31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// Days from 1970-01-01 to the given civil date (negative before it).
std::int64_t DaysFromCivil(std::int32_t year, std::int32_t month, std::int32_t day);
// Milliseconds from 1970-01-01 00:00 to `time`, both read as the same clock (no zone).
std::int64_t NaiveMilliseconds(const LocalDateTime& time);
// The inverse of NaiveMilliseconds.
LocalDateTime NaiveFromMilliseconds(std::int64_t milliseconds);

class Clock {
public:
    virtual ~Clock() = default;

    virtual std::int64_t UnixMilliseconds() const = 0;
    // The local date and time at a Unix instant, in the device's time zone.
    virtual LocalDateTime ToLocal(std::int64_t unixMilliseconds) const = 0;
    // The Unix instant of a local date and time.
    virtual std::int64_t FromLocal(const LocalDateTime& local) const = 0;

    // Whole seconds, rounded down.
    std::int64_t UnixSeconds() const;
    LocalDateTime LocalNow() const { return ToLocal(UnixMilliseconds()); }

    // The clock installed in the running engine's services, else the system clock.
    static const Clock& Current();
};

// The desktop clock: the system's real time and time zone.
class SystemClock final : public Clock {
public:
    std::int64_t UnixMilliseconds() const override;
    LocalDateTime ToLocal(std::int64_t unixMilliseconds) const override;
    std::int64_t FromLocal(const LocalDateTime& local) const override;
};

// A clock that stands still until it is set or advanced, in a fixed time zone given as an
// offset from UTC. For tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t unixMilliseconds = 0, std::int32_t utcOffsetSeconds = 0)
        : now_(unixMilliseconds), utcOffsetSeconds_(utcOffsetSeconds) {}

    void Set(std::int64_t unixMilliseconds) { now_ = unixMilliseconds; }
    void Advance(std::int64_t milliseconds) { now_ += milliseconds; }
    void SetUtcOffset(std::int32_t seconds) { utcOffsetSeconds_ = seconds; }

    std::int64_t UnixMilliseconds() const override { return now_; }
    LocalDateTime ToLocal(std::int64_t unixMilliseconds) const override;
    std::int64_t FromLocal(const LocalDateTime& local) const override;

private:
    std::int64_t now_;
    std::int32_t utcOffsetSeconds_;
};

}  // namespace engine
