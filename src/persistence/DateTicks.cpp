/*
 * Converts between calendar dates and ticks by way of whole days. Two inverse functions count days
 * from 1970, and an offset moves day 0 to 1 January of year 1. LocalNow splits the system clock's
 * time into local fields and sends them through FromCivil, so its ticks carry local time without a
 * zone; FormatPlayTime goes the other way through ToCivil.
 */
#include "persistence/DateTicks.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace Delvemark {
namespace {

constexpr int64_t TicksPerDay = 24 * 3600 * DateTicks::TicksPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are taken to begin in March, which puts the leap day at the very end of the year.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years too, where plain division would round towards zero: year -1
    // belongs to era -1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // March counts as month 0. 1 April gives (153 * 1 + 2) / 5 = 31, the days of March.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives 145999
    // / 365 = 399; without the last term it would give year 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int32_t>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int32_t>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Negative, -719162, because DaysFromCivil counts from 1970.
const int64_t DaysBeforeYearOne = DaysFromCivil(1, 1, 1);

}  // namespace

int64_t DateTicks::FromCivil(const CivilDateTime& time) {
    const int64_t days = DaysFromCivil(time.year, time.month, time.day) - DaysBeforeYearOne;
    const int64_t seconds = int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
    return days * TicksPerDay + seconds * TicksPerSecond + time.ticksOfSecond;
}

std::optional<CivilDateTime> DateTicks::ToCivil(int64_t ticks) {
    // Keeps ticks from being negative, so the divisions and remainders below need no rounding
    // down.
    if (ticks < 0 || ticks > MaxTicks) {
        return std::nullopt;
    }
    CivilDateTime time;
    CivilFromDays(ticks / TicksPerDay + DaysBeforeYearOne, time.year, time.month, time.day);
    const int64_t ticksOfDay = ticks % TicksPerDay;
    const int64_t secondsOfDay = ticksOfDay / TicksPerSecond;
    time.hour = static_cast<int32_t>(secondsOfDay / 3600);
    // 32700 seconds are 9 hours and 545 minutes in all, and 545 % 60 leaves 5, so the time is
    // 09:05.
    time.minute = static_cast<int32_t>(secondsOfDay / 60 % 60);
    time.second = static_cast<int32_t>(secondsOfDay % 60);
    time.ticksOfSecond = static_cast<int32_t>(ticksOfDay % TicksPerSecond);
    return time;
}

int64_t DateTicks::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch = now.time_since_epoch();
    const auto fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch))
            .count();
    CivilDateTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    // A leap second (60) is folded into the minute's last second.
    time.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // The fraction is in nanoseconds and a tick is 100 of them, so 350 ns become 3 ticks.
    time.ticksOfSecond = static_cast<int32_t>((fraction < 0 ? 0 : fraction) / 100);
    return FromCivil(time);
}

std::string DateTicks::FormatPlayTime(int64_t ticks) {
    const auto time = ToCivil(ticks);
    if (!time) {
        return {};
    }
    return fmt::format("{}/{}/{} {:02}:{:02}", time->day, time->month, time->year, time->hour,
                       time->minute);
}

}  // namespace Delvemark
