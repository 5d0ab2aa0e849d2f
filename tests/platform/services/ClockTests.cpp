/*
 * Checks calendar arithmetic on ticks and the clock that reads the time through a replaceable
 * source. The calendar tests build dates from their parts and need no clock. The FixedClock tests
 * pin the source to one instant, so exact ticks can be expected, and the last test compares the
 * real clock with the system time.
 */
#include "platform/services/Clock.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace Engine;
using namespace std::chrono;

namespace {

// 2021-03-04 05:06:07.890 UTC: 637504311678900000 ticks, Unix time 1614834367.89.
const system_clock::time_point kInstant = sys_days{year{2021} / 3 / 4} + hours{5} + minutes{6} + seconds{7} +
                                          milliseconds{890};
constexpr std::int64_t kInstantTicks = 637504311678900000;

// Both the clock source and TZ are process-wide, so the fixture puts them back after each test.
// The optional keeps an unset TZ apart from one that is set but empty.
class FixedClock : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::SetSource([] { return kInstant; });
        if (const char* tz = std::getenv("TZ")) _savedTz = tz;
    }
    void TearDown() override {
        Clock::SetSource(nullptr);
        if (_savedTz)
            setenv("TZ", _savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library caches the zone, so it has to reread TZ after the variable is restored.
        tzset();
    }
    std::optional<std::string> _savedTz;
};

TEST(DateTimeCalendar, KnownDatesHaveKnownTicks) {
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).ticks, DateTime::UnixEpochTicks);
    // FromCivil takes whole seconds here, so the instant's 890 ms are taken off: 0.89 s at
    // 10,000,000 ticks per second is 8,900,000.
    EXPECT_EQ(DateTime::FromCivil(2021, 3, 4, 5, 6, 7).ticks, kInstantTicks - 8'900'000);
    // 23:59:59 is the start of the last second, 9,999,999 ticks before its final tick.
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59).ticks, DateTime::MaxTicks - 9'999'999);
    EXPECT_EQ(DateTime::FromCivil(2024, 2, 29, 0, 0, 0, DateTimeKind::Local).kind, DateTimeKind::Local);
}

TEST(DateTimeCalendar, InvalidDatesAreRefused) {
    EXPECT_THROW(DateTime::FromCivil(2023, 2, 29), Error);
    // 1900 divides by 100 but not by 400, so it is no leap year; 2000 below divides by 400 and is
    // one.
    EXPECT_THROW(DateTime::FromCivil(1900, 2, 29), Error);
    EXPECT_THROW(DateTime::FromCivil(2021, 13, 1), Error);
    EXPECT_THROW(DateTime::FromCivil(0, 1, 1), Error);
    EXPECT_THROW(DateTime::FromCivil(2021, 1, 1, 24, 0, 0), Error);
    EXPECT_NO_THROW(DateTime::FromCivil(2000, 2, 29));
}

TEST(DateTimeCalendar, ArithmeticAndComparisonUseTicksOnly) {
    DateTime local = DateTime::FromCivil(2021, 3, 4, 10, 0, 0, DateTimeKind::Local);
    DateTime utc = DateTime::FromCivil(2021, 3, 4, 10, 0, 0, DateTimeKind::Utc);
    // The kind takes no part in comparison: equal ticks are equal even between Local and Utc.
    EXPECT_EQ(local, utc);
    DateTime later = local + TimeSpan::FromSeconds(90.5);
    EXPECT_GT(later, utc);
    // 90.5 s times 10,000,000 ticks is 905,000,000. The sum also keeps the kind of its left
    // operand.
    EXPECT_EQ((later - local).ticks, 905'000'000);
    EXPECT_DOUBLE_EQ((local - later).TotalSeconds(), -90.5);
    EXPECT_EQ(later.kind, DateTimeKind::Local);
    EXPECT_DOUBLE_EQ(DateTime::FromUnixSeconds(1614834367.89).ToUnixSeconds(), 1614834367.89);
}

TEST_F(FixedClock, UtcNowAndUnixSeconds) {
    DateTime now = Clock::NowUtc();
    EXPECT_EQ(now.ticks, kInstantTicks);
    EXPECT_EQ(now.kind, DateTimeKind::Utc);
    EXPECT_DOUBLE_EQ(Clock::UnixSeconds(), 1614834367.89);
}

TEST_F(FixedClock, LocalNowFollowsTheTimeZone) {
    struct Zone {
        const char* tz;
        std::int64_t offsetSeconds;
    };
    // POSIX zone strings: the offset is written west-positive.
    for (Zone zone : {Zone{"UTC0", 0}, Zone{"MSK-3", 3 * 3600}, Zone{"EST+5", -5 * 3600}, Zone{"IST-5:30", 19800}}) {
        SCOPED_TRACE(zone.tz);
        // tzset is not called here, so NowLocal has to pick up the changed variable by itself.
        setenv("TZ", zone.tz, 1);
        DateTime local = Clock::NowLocal();
        EXPECT_EQ(local.kind, DateTimeKind::Local);
        // For "MSK-3" local time is ahead by 3 * 3600 = 10,800 s, which is 108,000,000,000 ticks;
        // "EST+5" gives a negative difference.
        EXPECT_EQ(local.ticks - kInstantTicks, zone.offsetSeconds * DateTime::TicksPerSecond);
    }
}

TEST(SystemClock, NowIsTheSystemTime) {
    double before = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
    double unix = Clock::UnixSeconds();
    // The two readings are taken at different moments, so a margin of seconds keeps a slow machine
    // from failing the test.
    EXPECT_NEAR(unix, before, 5.0);
    EXPECT_NEAR(Clock::NowUtc().ToUnixSeconds(), unix, 5.0);
}

}  // namespace
