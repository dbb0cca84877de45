/*
 * Turns the byte stream into messages and the messages into fields, and formats the numbers, times
 * and escaped text that go the other way. MessageSplitter carries an unfinished message from one
 * feed() to the next, and finish() hands out what is left when the stream ends. The field
 * functions return views into the caller's text, so that text must outlive them.
 */
#include "tools/localserver/wire.h"

#include "foundation/core/strings.h"

#include <charconv>
#include <cstdio>

namespace localserver {

void MessageSplitter::feed(std::string_view bytes, std::vector<std::string>& out) {
    for (char c : bytes) {
        if (c == Terminator) {
            // The carry is moved out here, so the clear() below is what puts it back into a known
            // empty state.
            if (!m_skipping && !m_carry.empty()) out.push_back(std::move(m_carry));
            m_carry.clear();
            m_skipping = false;
        } else if (m_skipping || c == '\0') {
            continue;
        } else if (m_carry.size() == MaxInputMessage) {
            // Reached by the first byte past the limit: the buffer's memory is given back, the
            // message is counted once, and the rest is skipped up to the terminator.
            m_carry.clear();
            m_carry.shrink_to_fit();
            m_skipping = true;
            ++m_dropped;
        } else {
            m_carry.push_back(c);
        }
    }
}

std::optional<std::string> MessageSplitter::finish() {
    std::optional<std::string> last;
    // The tail of an over-long message is discarded, not delivered as a shortened one.
    if (!m_skipping && !m_carry.empty()) last = std::move(m_carry);
    m_carry.clear();
    m_skipping = false;
    return last;
}

std::string_view takeField(std::string_view& rest) {
    const std::size_t colon = rest.find(':');
    std::string_view field = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    return field;
}

std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        // A text with n colons gives n + 1 fields: "a::b" becomes "a", "" and "b", and a trailing
        // colon adds an empty last field.
        const std::size_t colon = text.find(':');
        fields.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) return fields;
        text.remove_prefix(colon + 1);
    }
}

std::optional<int> toInt(std::string_view text) {
    int value = 0;
    if (!core::parseInt(text, value)) return std::nullopt;
    return value;
}

std::string nameKey(std::string_view name) {
    std::string key(name);
    // Bytes outside A to Z stay as they are, so accented letters that differ in case give
    // different keys.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string ratingText(double rating) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rating, std::chars_format::fixed, 2);
    // A value too long for the buffer, such as 1e300 with its 301 digits, ends up here.
    if (result.ec != std::errc()) return "1500.00";
    return std::string(buffer, result.ptr);
}

std::string ratingPair(double rating, int experience) {
    return ratingText(rating) + "/" + std::to_string(experience);
}

std::string scoreLine(int first, int second, int length) {
    // The space after \xE0 also ends the hex escape, which would otherwise take in any hex digit
    // that followed.
    return std::to_string(first) + " \xE0 " + std::to_string(second) + " [" + std::to_string(length) + "]";
}

namespace {

std::string formatTime(std::time_t when, const char* format) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &parts);
    return std::string(buffer, length);
}

} // namespace

std::string dateDashes(std::time_t when) {
    return formatTime(when, "%d-%m-%y");
}

std::string dateSlashes(std::time_t when) {
    return formatTime(when, "%d/%m/%y");
}

std::string clockText(std::time_t when) {
    return formatTime(when, "%H:%M");
}

std::string escapeText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a literal "\x41" in the text becomes "\x5Cx41" and
        // is not read back as "A".
        if (byte < 0x20 || byte > 0x7E || c == '\\') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            escaped += buffer;
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::string unescapeText(std::string_view text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Anything that is not a complete escape falls to the last branch and is copied unchanged;
        // "\x5C" gives 5 * 16 + 12 = 92, the backslash.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            plain.push_back('\\');
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
            plain.push_back(static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
            i += 3;
        } else {
            plain.push_back(text[i]);
        }
    }
    return plain;
}

} // namespace localserver
