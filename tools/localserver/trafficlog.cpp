/*
 * Keeps a numbered record of traffic lines in memory and copies it to a file when one could be
 * opened. add() stamps a line with the next sequence number and the time since construction,
 * writes it to the file and then stores it, dropping the oldest entry past the limit. formatFrom()
 * renders what is still in memory with the same format() the file gets. add() keeps its text as
 * given, so a caller masks a request with maskSecrets() first.
 */
#include "tools/localserver/trafficlog.h"

#include "tools/localserver/wire.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace localserver {

namespace {

// Read from the steady clock, so a change of the system time cannot make entries run backwards;
// the value has meaning only as a difference from m_startMs.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Replaces the `index`-th ':'-separated field (0 = the command itself) by "*****".
std::string maskField(std::string_view message, std::size_t index) {
    // Ends as the offset of the wanted field: "@New:bob:pw:x" with index 2 gives 9, and the result
    // is "@New:bob:*****:x".
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t colon = message.find(':', start);
        if (colon == std::string_view::npos) return std::string(message);
        start = colon + 1;
    }
    const std::size_t end = message.find(':', start);
    std::string masked(message.substr(0, start));
    masked += "*****";
    if (end != std::string_view::npos) masked += message.substr(end);
    return masked;
}

} // namespace

TrafficLog::TrafficLog(const std::string& path) : m_startMs(nowMs()) {
    // The log holds chat and addresses: private to its owner.
    if (path.empty()) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // When the open fails m_file stays null and the log goes on in memory alone.
    if (fd >= 0) m_file = ::fdopen(fd, "a");
}

TrafficLog::~TrafficLog() {
    if (m_file) std::fclose(m_file);
}

void TrafficLog::add(int session, Direction direction, std::string_view text) {
    Entry entry{m_nextSeq++, nowMs() - m_startMs, session, direction, std::string(text)};
    if (m_file) {
        const std::string line = format(entry) + "\n";
        std::fwrite(line.data(), 1, line.size(), m_file);
    }
    m_entries.push_back(std::move(entry));
    if (m_entries.size() > MaxEntries) m_entries.pop_front();
}

std::string TrafficLog::format(const Entry& entry) {
    return std::to_string(entry.seq) + " " + std::to_string(entry.ms) + " " + std::to_string(entry.session) +
           " " + static_cast<char>(entry.direction) + " " + escapeText(entry.text);
}

std::string TrafficLog::formatFrom(std::uint64_t from) const {
    std::string lines;
    for (const Entry& entry : m_entries)
        if (entry.seq >= from) lines += format(entry) + "\n";
    return lines;
}

void TrafficLog::clear() {
    // m_nextSeq is left as it is, so numbering continues after a clear.
    m_entries.clear();
}

void TrafficLog::flush() {
    if (m_file) std::fflush(m_file);
}

std::string maskSecrets(std::string_view message) {
    // "@New:login:password:...", "@Id:login:number", "@Setup:login:password:email",
    // "@SetInfo:login:password:...", and the operator's "@Master:10:player:password:country".
    for (std::string_view command : {"@New:", "@Id:", "@Setup:", "@SetInfo:"})
        if (message.substr(0, command.size()) == command) return maskField(message, 2);
    // The "10" takes up field 1 here, which moves the password on to field 3.
    if (message.substr(0, 11) == "@Master:10:") return maskField(message, 3);
    return std::string(message);
}

} // namespace localserver
