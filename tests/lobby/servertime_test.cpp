#include "support/globalsfixture.h"

#include "foundation/core/globals.h"
#include "lobby/servertime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace lobby;

namespace {

// Moments given in universal time.
std::time_t utc(int year, int month, int day, int hour, int minute) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    return timegm(&parts);
}

// Runs the test in a time zone given by its POSIX rule, so no zone database is needed, and puts
// the process's zone back afterwards.
class ServerTimeTest : public GlobalStateTest {
protected:
    void SetUp() override {
        GlobalStateTest::SetUp();
        if (const char* tz = std::getenv("TZ")) saved = tz;
        resetServerTimeOffset();
    }
    void TearDown() override {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        resetServerTimeOffset();
        GlobalStateTest::TearDown();
    }
    static void zone(const char* rule) {
        setenv("TZ", rule, 1);
        tzset();
    }
    static std::string shown(const std::string& t, std::time_t now, int language = 1) {
        const std::optional<ServerTime> time = parseServerTime(t, now);
        return time ? formatDisplayTime(serverToLocal(*time), language) : "(not a time)";
    }

    std::optional<std::string> saved;
};

constexpr const char* Paris = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* NewYork = "EST5EDT,M3.2.0,M11.1.0";

} // namespace

TEST_F(ServerTimeTest, AServerOnUniversalTimeIsShownWithTheLocalOffsetOfEachSeason) {
    zone(Paris);
    // Learnt in summer (local = UTC + 2): the card says 10:00 while it is 10:00 UTC.
    const std::time_t july = utc(2026, 7, 15, 10, 0);
    setServerTimeOffsetAt("Summary:15-07-26 10:00", july);
    struct Case {
        std::string server, local;
    };
    const Case cases[] = {
        {"x:15-07-26 10:00", "15 juil. 26 12-00"},
        {"x:10-01-26 10:00", "10 janv. 26 11-00"}, // winter: UTC + 1, not the summer's + 2
        // Around the spring change (29 March 2026, 01:00 UTC): 00:59 UTC is 01:59 CET, 01:00 UTC is
        // 03:00 CEST.
        {"x:29-03-26 00:59", "29 mars 26 1-59"},
        {"x:29-03-26 01:00", "29 mars 26 3-00"},
        // Around the autumn change (25 October 2026, 01:00 UTC).
        {"x:25-10-26 00:30", "25 oct. 26 2-30"},
        {"x:25-10-26 01:30", "25 oct. 26 2-30"},
        {"x:31-12-26 23:30", "1 janv. 27 0-30"}, // the date moves with the time
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.server, july), c.local) << c.server;
}

TEST_F(ServerTimeTest, ALearntOffsetHoldsWhateverTheSeasonItWasLearntIn) {
    zone(NewYork);
    // Learnt in winter from a server on UTC + 1 (its clock 1 minute and 40 seconds off ours).
    const std::time_t january = utc(2026, 1, 20, 15, 0);
    setServerTimeOffsetAt("Summary:20-01-26 16:01", january + 40);
    EXPECT_EQ(shown("x:20-01-26 16:00", january), "20 janv. 26 10-00");
    EXPECT_EQ(shown("x:20-07-26 16:00", january), "20 juil. 26 11-00");
    EXPECT_EQ(shown("x:20-07-26 16:00", january, 2), "Jul 20, 26 11-00 am");
    EXPECT_EQ(shown("x:20-07-26 23:05", january, 2), "Jul 20, 26 6-05 pm");
    EXPECT_EQ(shown("x:21-07-26 05:05", january, 2), "Jul 21, 26 12-05 am");
    EXPECT_EQ(shown("x:20-07-26 16:00", january, 3), "20 jul 26 11-00");
}

TEST_F(ServerTimeTest, AServerInTheUsersOwnZoneIsShownAsItWrites) {
    zone(Paris);
    // Same zone and rules (the loopback server on this machine): summer learnt, winter shown as is.
    const std::time_t july = utc(2026, 7, 15, 10, 0);
    setServerTimeOffsetAt("Summary:15-07-26 12:00", july);
    EXPECT_EQ(shown("x:10-01-26 12:00", july), "10 janv. 26 12-00");
    EXPECT_EQ(shown("x:15-07-26 12:00", july), "15 juil. 26 12-00");
    // Nothing learnt yet: the server's own clock.
    resetServerTimeOffset();
    EXPECT_EQ(shown("x:10-01-26 08:05", july), "10 janv. 26 8-05");
}

TEST_F(ServerTimeTest, TextsThatAreNotTimesAreRejectedAndChangeNothing) {
    zone("UTC0");
    const std::time_t now = utc(2026, 7, 15, 10, 0);
    for (const char* bad : {"x:", "x:15-07-26", "x:32-07-26 10:00", "x:29-02-26 10:00", "x:15-13-26 10:00",
                            "x:15-07-26 24:00", "x:15-07-26 10:60", "x:a5-07-26 10:00", "x:15/07/26 10:00",
                            "x:-5-07-26 10:00", "x:15-07-26 1:5x"}) {
        EXPECT_FALSE(parseServerTime(bad, now)) << bad;
        setServerTimeOffsetAt(bad, now);
    }
    EXPECT_EQ(shown("x:29-02-28 10:00", now), "29 f\xE9vr. 28 10-00"); // a leap year, "é" in CP1252
    // Only the first 14 characters after the prefix are the time.
    EXPECT_EQ(shown("Summary:15-07-26 10:00:email", now), "15 juil. 26 10-00");
    EXPECT_FALSE(FormatServerTime("x:garbage"));
}
