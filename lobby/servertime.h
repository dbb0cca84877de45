#pragma once

// Server times: the server writes its dates as "dd-mm-yy hh:nn" in its own clock, and the lobby shows
// them in the user's local time. The difference between the two clocks is learnt from a server time
// of the present moment (a card's date). A server in the user's own time zone needs no conversion; a
// server elsewhere is taken to keep its present distance from universal time, and each of its times
// is converted through the local time zone's rules for that day, so a date on the other side of a
// summer-time change is shown with the local offset of its own season.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// T: a prefix, ":", then the server's present time. A text that is not a time changes nothing.
void SetServerTimeOffset(const std::string& T);
// T as SetServerTimeOffset takes it, shown in local time in the format of the language (English
// "Jan 5, 26 9-05 am", others "5 janv. 26 9-05"); nothing for a text that is not a time.
std::optional<std::string> FormatServerTime(const std::string& T);

namespace lobby {

struct ServerTime {
    int year = 0; // four digits
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// The time after the first ":" of T: its first 14 characters, "dd-mm-yy hh:nn"; two-digit years fall
// in the century of `now`.
std::optional<ServerTime> parseServerTime(std::string_view T, std::time_t now);

// SetServerTimeOffset as of a given moment.
void setServerTimeOffsetAt(const std::string& T, std::time_t now);
// Back to no known difference (times shown as the server wrote them).
void resetServerTimeOffset();
// The local time a server time stands for.
ServerTime serverToLocal(const ServerTime& time);
std::string formatDisplayTime(const ServerTime& time, int language);

} // namespace lobby
