/*
 * Builds the text line that records a match, appends it to the log under LocalDir, and turns
 * ratings and scores into text and back. AppendMatchLog takes the local time, has matchLogLine
 * compose the line and writes it with a CR LF end; an empty line means that nothing is to be
 * written. The order of the two players depends on the globals PlayerNames and LoginName, the
 * rating parts on the lookup that setRatingLookup stored. MatchScoreText stands apart: it parses a
 * short score and fills a sentence from the text table.
 */
#include "board/matchlog.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/rounding.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"
#include "net/dispatcher.h"
#include "net/requests.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace board {

namespace {

// Empty until setRatingLookup runs, so ratingPart tests it before calling it.
RatingLookup ratingLookup;

// "%d" in a text replaced by the numbers in order; a text from a data file is never handed to printf.
std::string withNumbers(const std::string& text, std::initializer_list<int> numbers) {
    std::string result;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == '%')) {
            // Both marks are two characters long, so i steps onto the second one here. A "%d" left
            // over when the numbers run out becomes 0. With {7, 5}, "%d, %d, 100%%" gives "7, 5,
            // 100%".
            result +=
                text[++i] == '%' ? std::string("%") : std::to_string(next != numbers.end() ? *next++ : 0);
            continue;
        }
        result += text[i];
    }
    return result;
}

// The remainder matters for the year: tm_year counts from 1900, so 124 is written as 24.
std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// Two decimals with a point, whatever the locale.
std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Falls back to LastRatingReply when no lookup is installed or when the lookup returns false.
std::string ratingPart(const std::string& name, bool replacedNames) {
    double rating = 0;
    int experience = 0;
    if (!(replacedNames && name == ComputerOpponentName) && ratingLookup &&
        ratingLookup(name, rating, experience))
        return " " + twoDecimals(rating) + "/" + std::to_string(experience);
    return " " + LastRatingReply;
}

// from_chars has to consume everything left after trimming, so "7x", a blank text and a value too
// large for int all throw.
int parseInt(const std::string& text) {
    const std::string trimmed = TrimBlanks(text);
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size())
        throw std::invalid_argument("'" + text + "' is not a number");
    return value;
}

} // namespace

void setRatingLookup(RatingLookup lookup) {
    ratingLookup = std::move(lookup);
}

std::string matchLogPath() {
    return core::resolveCase(LocalDir + "DATA/Match.log");
}

std::string matchLogLine(const MatchInfo& record, const std::tm& now) {
    if (Watching) return {};
    // Index 0 is a filler, so that sides 1 and 2 can be used as indexes directly.
    std::array<std::string, 3> names = {"", PlayerNames[1], PlayerNames[2]};
    int length = record.length;
    bool replaced = false;
    // With a negative length the length written is the smaller of the leader's score and the full
    // length. For -7, scores 3 and 5 give 5, while 9 and 5 give 7.
    if (length < 0) {
        const int full = -length;
        const int high = std::max(record.scores[1], record.scores[2]);
        if (record.scores[1] == record.scores[2]) return {};
        length = high < full ? high : full;
        for (int side = 1; side <= 2; ++side)
            if (names[static_cast<std::size_t>(side)] == ComputerOpponentName) {
                names[static_cast<std::size_t>(side)] = AbsentOpponent;
                replaced = true;
            }
    }
    // The local player's name, score and rating each come before the other's. When side 1 is not
    // the login name, side 2 counts as local without a further test.
    const int local = core::equalsIgnoringAsciiCase(PlayerNames[1], LoginName) ? 1 : 2;
    const int other = 3 - local;
    const auto name = [&](int side) { return names[static_cast<std::size_t>(side)]; };
    const auto score = [&](int side) { return record.scores[static_cast<std::size_t>(side)]; };
    std::string line = twoDigits(now.tm_mday) + "-" + twoDigits(now.tm_mon + 1) + "-" +
                       twoDigits(now.tm_year) + " " + twoDigits(now.tm_hour) + "h" + twoDigits(now.tm_min) +
                       " ";
    line += name(local) + " " + name(other) + " " + std::to_string(score(local)) + " " +
            std::to_string(score(other)) + " " + std::to_string(length);
    // A side whose name was replaced is looked up by its original name, which the lobby does not list.
    const auto original = [&](int side) { return PlayerNames[static_cast<std::size_t>(side)]; };
    line += ratingPart(original(local), replaced);
    line += ratingPart(original(other), replaced);
    return line;
}

} // namespace board

bool AppendMatchLog(const board::MatchInfo& Record) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string line = board::matchLogLine(Record, local);
    if (line.empty()) return false;
    core::ensureDirectory(LocalDir + "DATA");
    // Appended, created when missing, never truncated.
    const int fd = ::open(board::matchLogPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string text = line + "\r\n";
    std::size_t done = 0;
    bool ok = true;
    // write may take just a part of the text, so each round continues at done. An interrupted call
    // is repeated; another error or a result of 0 ends the loop.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close stands first in the test so that the descriptor is released after a failed write too.
    // A failing close also makes the result false.
    return ::close(fd) == 0 && ok;
}

std::string FormatRating(double Value) {
    if (Settings.Display.EloDec) return board::twoDecimals(Value);
    return std::to_string(core::roundHalfEven(Value));
}

double TextToReal(const std::string& S) {
    std::string text = TrimBlanks(S);
    // from_chars accepts only the point, so "3,5" is read as 3.5. Every comma is replaced:
    // "1,234.5" becomes "1.234.5" and is rejected, because the second point is left unread.
    for (char& c : text)
        if (c == ',') c = '.';
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("'" + S + "' is not a number");
    return value;
}

void MatchScoreText(const std::string& S, bool Swap, std::string& Text) {
    const std::string separator = "\xE0";
    const std::size_t at = S.find(separator);
    // The bracket is searched for from the separator on, and its closing one from there, which
    // keeps the three substr ranges below in order.
    const std::size_t open = S.find('[', at == std::string::npos ? 0 : at);
    const std::size_t close = S.find(']', open == std::string::npos ? 0 : open);
    if (at == std::string::npos || open == std::string::npos || close == std::string::npos)
        throw std::invalid_argument("'" + S + "' is not a score");
    int a = board::parseInt(S.substr(0, at));
    int b = board::parseInt(S.substr(at + 1, open - at - 1));
    const int n = board::parseInt(S.substr(open + 1, close - open - 1));
    if (Swap) std::swap(a, b);
    const int high = std::max(a, b);
    const int low = std::min(a, b);
    // Chooses among three consecutive texts: 0 when the first score is higher, 1 when the second
    // is, 2 for a tie. "3 à 5 [7]" gives which 1, so text 250 is filled with 7, 5, 3; with Swap it
    // is text 249 and the same numbers.
    const int which = a > b ? 0 : (b > a ? 1 : 2);
    if (n != UnlimitedMatch)
        Text = board::withNumbers(::Text(249 + which), {n, high, low});
    else
        Text = board::withNumbers(::Text(300 + which), {high, low});
}
