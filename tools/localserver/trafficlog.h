#pragma once

// Every line the server receives and sends, with the session and the time, kept for the test-control
// interface and optionally written to a file. Passwords never reach it: the requests that carry one
// are logged with that field masked.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace localserver {

class TrafficLog {
public:
    enum class Direction : char { In = '<', Out = '>', Event = '!' };

    struct Entry {
        std::uint64_t seq; // numbered from 1, never reused
        std::int64_t ms;   // since the server started
        int session;
        Direction direction;
        std::string text;
    };

    // Writes every entry to `path` as well (appending), when it is not empty.
    explicit TrafficLog(const std::string& path = {});
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    void add(int session, Direction direction, std::string_view text);
    // One line per entry from `from` on: "<seq> <ms> <session> <direction> <escaped text>".
    std::string formatFrom(std::uint64_t from) const;
    void clear();
    void flush();
    std::uint64_t lastSeq() const { return m_nextSeq - 1; }

    // Only this many entries are kept in memory; older ones are dropped (their numbers stay used).
    static constexpr std::size_t MaxEntries = 50000;

private:
    static std::string format(const Entry& entry);

    std::deque<Entry> m_entries;
    std::uint64_t m_nextSeq = 1;
    std::int64_t m_startMs;
    std::FILE* m_file = nullptr;
};

// The request with its password field masked, for logs and traces.
std::string maskSecrets(std::string_view message);

} // namespace localserver
