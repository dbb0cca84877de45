/*
 * Reads the server's clock texts, learns how far that clock stands from universal time, and writes
 * server times as local ones. setServerTimeOffsetAt keeps the difference in the shared offset, and
 * serverToLocal reads it; before a first successful call, times pass through unchanged. A
 * converted time goes from server fields to universal seconds and then through the local zone's
 * rules, so its date can change along with its hour.
 */
#include "lobby/servertime.h"

#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "platform/cp1252.h"

#include <QLocale>

#include <cmath>

namespace {

// Time zones differ by whole quarter hours; rounding to one keeps the two clocks' small drift and the
// seconds the server leaves out from shifting every time shown.
constexpr long long ZoneStepSeconds = 15 * 60;
constexpr std::size_t ServerTimeLength = 14; // "dd-mm-yy hh:nn"

// The defaults describe a server not yet heard from, and resetServerTimeOffset returns to them.
struct Offset {
    bool known = false;
    bool sameZone = true;
    long long serverUtcOffset = 0; // server clock minus universal time, in seconds
};

Offset offset;

// Whole fields of one or two digits, and nothing else.
bool readNumber(std::string_view text, int& value) {
    // The sign test below is needed because "-5" also fits in two characters; parseServerTime
    // relies on it and tests no lower bound for hour and minute.
    if (text.empty() || text.size() > 2) return false;
    return core::parseInt(text, value) && text[0] != '-';
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    // The month must already be 1 to 12, since it indexes the table directly.
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

std::tm toTm(const lobby::ServerTime& time) {
    std::tm parts{};
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    return parts;
}

lobby::ServerTime fromTm(const std::tm& parts) {
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

// The fields read as a time of universal time: the arithmetic of naive times without any zone.
long long naiveSeconds(const lobby::ServerTime& time) {
    // timegm may normalise the structure it is given, so it works on a copy.
    std::tm parts = toTm(time);
    return static_cast<long long>(timegm(&parts));
}

std::tm localParts(std::time_t instant) {
    tzset(); // the zone may have changed since the last conversion
    std::tm parts{};
    localtime_r(&instant, &parts);
    return parts;
}

long long roundToZoneStep(long long seconds) {
    // Halves round away from zero: 7160 s is 7.96 steps and becomes 8, or 7200 s, and -7160 s
    // becomes -7200 s.
    return static_cast<long long>(std::llround(static_cast<double>(seconds) / ZoneStepSeconds)) *
           ZoneStepSeconds;
}

std::string monthName(int month, int language) {
    const QLocale locale(language == 2   ? QLocale::English
                         : language == 3 ? QLocale::Spanish
                                         : QLocale::French);
    return platform::fromUi(locale.monthName(month, QLocale::ShortFormat));
}

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

namespace lobby {

std::optional<ServerTime> parseServerTime(std::string_view T, std::time_t now) {
    const std::size_t colon = T.find(':');
    // The prefix is required: in a bare "05-01-26 09:05" the first colon is the one in the clock,
    // so only "05" is left and the missing blank refuses it.
    std::string_view text = colon == std::string_view::npos ? T : T.substr(colon + 1);
    text = text.substr(0, ServerTimeLength);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view date = text.substr(0, blank);
    const std::string_view clock = text.substr(blank + 1);
    const std::size_t dash1 = date.find('-');
    const std::size_t dash2 = date.find('-', dash1 == std::string_view::npos ? 0 : dash1 + 1);
    const std::size_t separator = clock.find(':');
    if (dash1 == std::string_view::npos || dash2 == std::string_view::npos ||
        separator == std::string_view::npos)
        return std::nullopt;
    ServerTime time;
    int year = 0;
    if (!readNumber(date.substr(0, dash1), time.day) ||
        !readNumber(date.substr(dash1 + 1, dash2 - dash1 - 1), time.month) ||
        !readNumber(date.substr(dash2 + 1), year) || !readNumber(clock.substr(0, separator), time.hour) ||
        !readNumber(clock.substr(separator + 1), time.minute))
        return std::nullopt;
    // Integer division drops the last two digits: 2026 gives 2000, and a year field of 26 then
    // gives 2026.
    const int century = (localParts(now).tm_year + 1900) / 100 * 100;
    time.year = century + year;
    // The month is tested before daysInMonth uses it, and the full year is needed by then to
    // settle 29 February.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > daysInMonth(time.year, time.month) ||
        time.hour > 23 || time.minute > 59)
        return std::nullopt;
    return time;
}

void setServerTimeOffsetAt(const std::string& T, std::time_t now) {
    const std::optional<ServerTime> server = parseServerTime(T, now);
    if (!server) return;
    std::tm local = localParts(now);
    // Reading the local wall clock as if it were universal time and subtracting the real instant
    // leaves the local offset, 7200 s for two hours ahead.
    const long long localUtcOffset = roundToZoneStep(static_cast<long long>(timegm(&local)) - now);
    offset.known = true;
    // A server showing 15:05 when universal time is 13:05:40 gives 7160 s, which rounds to 7200.
    offset.serverUtcOffset = roundToZoneStep(naiveSeconds(*server) - now);
    // Equal offsets now are taken to mean the same zone. serverToLocal then leaves dates across a
    // clock change alone, where subtracting today's offset would move them by an hour.
    offset.sameZone = offset.serverUtcOffset == localUtcOffset;
}

void resetServerTimeOffset() {
    offset = Offset{};
}

ServerTime serverToLocal(const ServerTime& time) {
    if (!offset.known || offset.sameZone) return time;
    // With an offset of 7200 s, 01:30 on the 5th becomes 23:30 universal time on the 4th.
    const auto instant = static_cast<std::time_t>(naiveSeconds(time) - offset.serverUtcOffset);
    return fromTm(localParts(instant));
}

std::string formatDisplayTime(const ServerTime& time, int language) {
    const std::string year = twoDigits(time.year % 100);
    const std::string month = monthName(time.month, language);
    if (language == 2) {
        // Hours 0 and 12 both show as 12, told apart by am and pm; 13 shows as 1.
        const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
        return month + " " + std::to_string(time.day) + ", " + year + " " + std::to_string(hour12) + "-" +
               twoDigits(time.minute) + (time.hour < 12 ? " am" : " pm");
    }
    return std::to_string(time.day) + " " + month + " " + year + " " + std::to_string(time.hour) + "-" +
           twoDigits(time.minute);
}

} // namespace lobby

void SetServerTimeOffset(const std::string& T) {
    lobby::setServerTimeOffsetAt(T, std::time(nullptr));
}

std::optional<std::string> FormatServerTime(const std::string& T) {
    const std::optional<lobby::ServerTime> time = lobby::parseServerTime(T, std::time(nullptr));
    if (!time) return std::nullopt;
    return lobby::formatDisplayTime(lobby::serverToLocal(*time), Language);
}
