#pragma once
// Wall clocks: the local and the UTC date-time, and Unix seconds.
//
// A DateTime counts 100 ns ticks from 0001-01-01 00:00:00 in the clock its kind names (local
// wall-clock ticks for Local, UTC ticks for Utc), the same representation the save file's
// date-times use. Comparisons look at the ticks only, whatever the kind.
//
// Tests can replace the source of "now" with SetSource; the local offset then still comes from
// the process's time zone (TZ) for that instant.
#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>

namespace Engine {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;

    std::int64_t ticks = 0;  // 100 ns units, signed

    static TimeSpan FromSeconds(double seconds);
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
    static constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    // 1970-01-01 00:00:00 in ticks since 0001-01-01.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // 9999-12-31 23:59:59.9999999, the largest date-time.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    std::int64_t ticks = 0;  // zero is the smallest date-time, 0001-01-01 00:00:00
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Gregorian calendar date and time of day; throws Engine::Error for an invalid date.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);
    // Seconds since 1970-01-01 00:00:00 of the tick count (the kind is not looked at).
    double ToUnixSeconds() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return {a.ticks - b.ticks}; }
    friend DateTime operator+(const DateTime& a, const TimeSpan& s) { return {a.ticks + s.ticks, a.kind}; }
};

class Clock {
public:
    Clock() = delete;

    using Source = std::function<std::chrono::system_clock::time_point()>;

    // Local wall-clock time now (kind Local).
    static DateTime NowLocal();
    // UTC now (kind Utc).
    static DateTime NowUtc();
    // Seconds since 1970-01-01 00:00:00 UTC, with the fraction.
    static double UnixSeconds();

    // The local offset from UTC at the given UTC instant, from the process's time zone.
    static TimeSpan LocalOffsetAt(std::chrono::system_clock::time_point utc);

    // Replaces the system clock as the source of "now"; an empty source restores it.
    static void SetSource(Source source);
    static std::chrono::system_clock::time_point Now();
};

}  // namespace Engine
