/*
 * Converts between Unix milliseconds and calendar fields, with hand-written day arithmetic for
 * zone-free times and the C library for the device's zone. Both directions pass through a day
 * count from 1970-01-01, and every division that may see a negative value rounds down, so times
 * before 1970 work too. ManualClock adds its fixed offset and reuses the zone-free pair;
 * SystemClock uses that pair only when the library cannot break a time down. Callers reach
 * whichever clock applies through Clock::Current.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>

#include "engine/Engine.h"

namespace engine {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Floor division, so instants before the epoch land on the right day.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    // C++ division truncates toward zero, so a negative inexact quotient is one too high: -1 /
    // 1000 gives 0, and the correction makes it -1.
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

}  // namespace

// Howard Hinnant's days-from-civil algorithm (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end of a year.
    std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    std::int64_t era = FloorDiv(y, 400);
    std::int64_t yearOfEra = y - era * 400;
    std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // The month term gives the days before the month, counted from March: 0 for March, 31 for
    // April, 61 for May.
    std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days, and 719468 shifts the origin to 1970-01-01. For
    // 2000-03-01 the era is 5 and dayOfEra 0, giving 730485 - 719468 = 11017.
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t NaiveMilliseconds(const LocalDateTime& time) {
    std::int64_t days = DaysFromCivil(time.year, time.month, time.day);
    // Fields are not range-checked; an hour of 24 simply carries into the next day. `days` is
    // 64-bit, which keeps the sum from overflowing 32 bits.
    std::int64_t seconds = days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
    return seconds * 1000 + time.millisecond;
}

LocalDateTime NaiveFromMilliseconds(std::int64_t milliseconds) {
    std::int64_t days = FloorDiv(milliseconds, kMillisecondsPerDay);
    // Always 0 to 86399999 because the day was rounded down: -1 ms gives day -1 and 86399999,
    // which is 1969-12-31 23:59:59.999.
    std::int64_t inDay = milliseconds - days * kMillisecondsPerDay;
    // Civil-from-days, the inverse of DaysFromCivil.
    std::int64_t z = days + 719468;
    std::int64_t era = FloorDiv(z, 146097);
    std::int64_t dayOfEra = z - era * 146097;
    // The corrections take out leap days before dividing by 365. Day 1460 is the leap day ending
    // year 3: 1460 - 1 = 1459, and 1459 / 365 is 3, where a plain division would give 4.
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    LocalDateTime out;
    out.day = static_cast<std::int32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    out.month =
        static_cast<std::int32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    out.year = static_cast<std::int32_t>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
    out.hour = static_cast<std::int32_t>(inDay / 3'600'000);
    out.minute = static_cast<std::int32_t>(inDay / 60'000 % 60);
    out.second = static_cast<std::int32_t>(inDay / 1000 % 60);
    out.millisecond = static_cast<std::int32_t>(inDay % 1000);
    return out;
}

std::int64_t Clock::UnixSeconds() const {
    return FloorDiv(UnixMilliseconds(), 1000);
}

const Clock& Clock::Current() {
    // The lookup is repeated on each call, so a clock installed later is used from the next call
    // on. Existence is tested first so that this also works before an engine is made.
    if (Engine::Exists()) {
        if (const Clock* installed = Engine::Get().services().Get<Clock>())
            return *installed;
    }
    static const SystemClock systemClock;
    return systemClock;
}

std::int64_t SystemClock::UnixMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::ToLocal(std::int64_t unixMilliseconds) const {
    std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMilliseconds, 1000));
    std::tm parts{};
    if (localtime_r(&seconds, &parts) == nullptr)
        return NaiveFromMilliseconds(unixMilliseconds);
    LocalDateTime out;
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    // tm has no milliseconds, so they come from the same rounded-down second: for -1 ms the second
    // is -1 and the remainder 999.
    out.millisecond =
        static_cast<std::int32_t>(unixMilliseconds - FloorDiv(unixMilliseconds, 1000) * 1000);
    return out;
}

std::int64_t SystemClock::FromLocal(const LocalDateTime& local) const {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    parts.tm_isdst = -1;  // let the zone rules decide whether summer time applies
    std::time_t seconds = std::mktime(&parts);
    return static_cast<std::int64_t>(seconds) * 1000 + local.millisecond;
}

LocalDateTime ManualClock::ToLocal(std::int64_t unixMilliseconds) const {
    return NaiveFromMilliseconds(unixMilliseconds +
                                 static_cast<std::int64_t>(utcOffsetSeconds_) * 1000);
}

// Subtracts the offset that ToLocal adds: with an offset of 3600, 01:00 on 1970-01-01 is instant
// 0.
std::int64_t ManualClock::FromLocal(const LocalDateTime& local) const {
    return NaiveMilliseconds(local) - static_cast<std::int64_t>(utcOffsetSeconds_) * 1000;
}

}  // namespace engine
