#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Delvemark {

// A local calendar date and time.
struct CivilDateTime {
    int32_t year = 1;
    int32_t month = 1;  // 1...12
    int32_t day = 1;    // 1...31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t ticksOfSecond = 0;  // 0...9999999
};

// Play times are stored as local date and time in ticks of 100 ns since
// 1 January of year 1 (proleptic Gregorian calendar), years 1...9999.
class DateTicks {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    static int64_t LocalNow();
    static int64_t FromCivil(const CivilDateTime& time);
    // No value for ticks outside years 1...9999 (a damaged save).
    static std::optional<CivilDateTime> ToCivil(int64_t ticks);

    // "day/month/year hour:minute": day, month and year unpadded, hour and minute
    // with a leading zero below 10, as in 3/5/2019 09:05. Empty for ticks outside
    // the calendar.
    static std::string FormatPlayTime(int64_t ticks);
};

}  // namespace Delvemark
