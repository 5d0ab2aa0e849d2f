/*
 * Converts between calendar dates, Unix seconds and 100 ns ticks, and reads the current time.
 * Every "now" comes from Clock::Now, so one replaced source steers the UTC, local and Unix
 * readings alike. Dates and instants are first counted from 1970 and then shifted by
 * UnixEpochTicks.
 */
#include "platform/services/Clock.h"

#include "platform/base/Errors.h"

#include <cmath>
#include <ctime>
#include <string>

namespace Engine {
namespace {

Clock::Source& SourceSlot() {
    static Clock::Source source;
    return source;
}

// Days from 1970-01-01 to the given Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // year's end.
    y -= m <= 2;
    // Rounds down for negative years too, keeping yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
    // 135080, so the sum is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::int64_t TicksSinceEpoch(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::TicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count();
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return {static_cast<std::int64_t>(std::llround(seconds * TicksPerSecond))};
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    // The month is tested before DaysInMonth uses it; short-circuiting keeps a bad month away from
    // the table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw Error("invalid date or time: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                    std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                    std::to_string(second));
    std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    std::int64_t seconds = days * 86'400 + hour * 3'600 + minute * 60 + second;
    return {UnixEpochTicks + seconds * TicksPerSecond, kind};
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    return {UnixEpochTicks + TimeSpan::FromSeconds(seconds).ticks, kind};
}

double DateTime::ToUnixSeconds() const {
    return static_cast<double>(ticks - UnixEpochTicks) / TicksPerSecond;
}

std::chrono::system_clock::time_point Clock::Now() {
    const Source& source = SourceSlot();
    return source ? source() : std::chrono::system_clock::now();
}

void Clock::SetSource(Source source) { SourceSlot() = std::move(source); }

TimeSpan Clock::LocalOffsetAt(std::chrono::system_clock::time_point utc) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
    std::tm local{};
    tzset();  // localtime_r does not re-read TZ on its own
    // A failed conversion yields a zero offset, so local time then equals UTC.
    if (!localtime_r(&seconds, &local)) return {};
    return {static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond};
}

DateTime Clock::NowUtc() {
    return {DateTime::UnixEpochTicks + TicksSinceEpoch(Now()), DateTimeKind::Utc};
}

DateTime Clock::NowLocal() {
    // Read once, so that the ticks and the offset belong to the same instant even around a
    // daylight saving change.
    auto now = Now();
    return {DateTime::UnixEpochTicks + TicksSinceEpoch(now) + LocalOffsetAt(now).ticks, DateTimeKind::Local};
}

double Clock::UnixSeconds() {
    return static_cast<double>(TicksSinceEpoch(Now())) / TimeSpan::TicksPerSecond;
}

}  // namespace Engine
