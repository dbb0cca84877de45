/*
 * Holds a settings file in memory as a list of lines and answers reads and writes from that list.
 * Each line keeps its raw text beside its lower-cased section and key, so lookups ignore ASCII
 * case while comments, order and spelling survive a rewrite. The constructor loads the list,
 * changes only mark it dirty, and flush writes the whole file back; the destructor flushes
 * whatever is still pending.
 */
#include "foundation/core/inifile.h"

#include "foundation/core/files.h"
#include "foundation/core/strings.h"

#include <algorithm>
#include <charconv>

namespace core {

namespace {

// The result is a view into the argument's characters, so it must not outlive the text it was cut
// from.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Accepts decimal, "0x" and "$" numbers with an optional sign: "0xFF" gives 255 and "$FFFFFFFF"
// wraps to -1. On failure the caller's value is left untouched.
bool parseProfileInteger(std::string_view text, int& value) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    long long parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    // The number must use up the whole text, so "12px" is refused rather than read as 12.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (negative) parsed = -parsed;
    // Hexadecimal values name bit patterns (colours), so they wrap to 32 bits as the platform's did.
    if (base == 16) parsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
    // Decimal values do not wrap: 3000000000 is refused, and readInteger then falls back to its
    // default.
    if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

// The path is resolved once, so that flush replaces the file that was read, under its existing
// spelling. A file that cannot be read leaves an empty list, and every read then returns its
// default.
IniFile::IniFile(std::string path) : m_path(resolveCase(path)) {
    const auto contents = readFile(m_path);
    if (!contents) return;
    std::string section;
    std::size_t start = 0;
    while (start < contents->size()) {
        std::size_t end = contents->find('\n', start);
        // The last line may lack a line break; it then runs to the end of the contents.
        if (end == std::string::npos) end = contents->size();
        std::string text = contents->substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        start = end + 1;

        // A line starts out in the section in force so far; a header line is moved to the section
        // it opens further down.
        Line line{text, section, {}};
        const std::string_view body = trimmed(text);
        if (!body.empty() && body.front() == '[') {
            const std::size_t close = body.find(']');
            // For "[Help]" the bracket is at index 5, so 4 characters are taken from index 1.
            // Without a closing bracket the rest of the line is the name.
            section = asciiLowered(
                trimmed(body.substr(1, close == std::string_view::npos ? body.size() - 1 : close - 1)));
            line.section = section;
        } else if (const std::size_t equals = body.find('=');
                   equals != std::string_view::npos && body[0] != ';') {
            // Lines without a key, such as comments starting with ';', stay in the list as plain
            // text so that they are written back.
            line.key = asciiLowered(trimmed(body.substr(0, equals)));
        }
        m_lines.push_back(std::move(line));
    }
}

IniFile::~IniFile() {
    flush();
}

// When a key occurs twice in a section the first one counts, for reading and for writing alike.
int IniFile::findKey(std::string_view section, std::string_view key) const {
    const std::string s = asciiLowered(trimmed(section));
    const std::string k = asciiLowered(trimmed(key));
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].key.empty() && m_lines[i].section == s && m_lines[i].key == k)
            return static_cast<int>(i);
    return -1;
}

// Gives the index just past the section's last line that is not blank, or -1 when there is none.
// Blank lines before the next header are left out, so a key inserted here stays next to its
// section's other keys.
int IniFile::sectionEnd(std::string_view section) const {
    const std::string s = asciiLowered(trimmed(section));
    int end = -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].section == s && !trimmed(m_lines[i].text).empty()) end = static_cast<int>(i) + 1;
    return end;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const int index = findKey(section, key);
    if (index < 0) return std::string(defaultValue);
    const std::string& text = m_lines[static_cast<std::size_t>(index)].text;
    // A line with a key has an '=', and only the first one separates: "Path=a=b" gives "a=b".
    return std::string(trimmed(std::string_view(text).substr(text.find('=') + 1)));
}

// A missing key and a value that is not a number both give the default: "Digit=abc" read with
// default 255 gives 255.
int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
    int value = 0;
    if (findKey(section, key) < 0 || !parseProfileInteger(readString(section, key, ""), value))
        return defaultValue;
    return value;
}

// Nonzero numbers count as true. A word such as "true" is not a number and gives the default.
bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Returns the keys in file order and in the file's spelling, not in the lower-cased form used for
// lookups; a repeated key is listed each time.
std::vector<std::string> IniFile::readSection(std::string_view section) const {
    const std::string s = asciiLowered(trimmed(section));
    std::vector<std::string> keys;
    for (const Line& line : m_lines)
        if (line.section == s && !line.key.empty()) {
            const std::string_view body = trimmed(line.text);
            keys.emplace_back(trimmed(body.substr(0, body.find('='))));
        }
    return keys;
}

bool IniFile::sectionExists(std::string_view section) const {
    return sectionEnd(section) >= 0;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return findKey(section, key) >= 0;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    std::string text = std::string(trimmed(key)) + "=" + std::string(value);
    // A line break in a value would start a new line of the file; nothing this program stores holds one.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const int index = findKey(section, key);
    if (index >= 0) {
        Line& line = m_lines[static_cast<std::size_t>(index)];
        // The key keeps the spelling it has in the file.
        const std::string_view body = trimmed(line.text);
        // Writing "0" to "Coord" where the file has "coord = 1" joins "coord" and "=0" into
        // "coord=0". Blanks around the '=' are lost, so even an equal value can count as a change.
        text = std::string(trimmed(body.substr(0, body.find('=')))) + text.substr(text.find('='));
        if (line.text != text) {
            line.text = text;
            m_dirty = true;
        }
        return;
    }
    const std::string s = asciiLowered(trimmed(section));
    const int end = sectionEnd(section);
    if (end < 0) {
        // A blank line separates the new section from the text before it. It belongs to the
        // preceding section and goes away when that one is erased.
        if (!m_lines.empty() && !trimmed(m_lines.back().text).empty())
            m_lines.push_back({"", m_lines.back().section, {}});
        m_lines.push_back({"[" + std::string(trimmed(section)) + "]", s, {}});
        m_lines.push_back({text, s, asciiLowered(trimmed(key))});
    } else {
        m_lines.insert(m_lines.begin() + end, Line{text, s, asciiLowered(trimmed(key))});
    }
    m_dirty = true;
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

// Written as digits because readBool goes through the integer reader.
void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

// Everything filed under the section goes: its header, keys, comments and the blank lines after
// it, even where the section appears in several places.
void IniFile::eraseSection(std::string_view section) {
    const std::string s = asciiLowered(trimmed(section));
    const auto removed =
        std::remove_if(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.section == s; });
    if (removed != m_lines.end()) {
        m_lines.erase(removed, m_lines.end());
        m_dirty = true;
    }
}

// Every line ends in CR LF, including the last, so a file read with bare LF endings changes to CR
// LF when it is next written.
std::string IniFile::text() const {
    std::string result;
    for (const Line& line : m_lines) {
        result += line.text;
        result += "\r\n";
    }
    return result;
}

// An unchanged file is not touched. After a failed write the dirty mark stays set, so a later call
// tries again; a caller that needs the outcome calls this itself, as the destructor discards it.
bool IniFile::flush() {
    if (!m_dirty) return true;
    // Settings files may hold protected secrets: readable by their owner only.
    if (!writeFileAtomic(m_path, text(), 0600)) return false;
    m_dirty = false;
    return true;
}

} // namespace core
