/*
 * Splits the text after a command name at its colons and converts single fields. A reader consumes
 * its own copy of the text, so the order of the calls decides which field each one gets.
 */
#include "net/fields.h"

#include "foundation/core/strings.h"

#include <algorithm>

namespace net {

int fieldToInt(std::string_view text) {
    int value = 0;
    if (!core::parseInt(text, value)) throw FieldError("not a number: " + std::string(text));
    return value;
}

std::string noticeText(std::string_view text) {
    std::string lines(text);
    std::replace(lines.begin(), lines.end(), '\xB5', '\0');
    return lines;
}

FieldReader::FieldReader(std::string_view fields) : m_rest(core::cutTo(fields, ShortStringMax)) {}

std::string FieldReader::next() {
    // "a::b" yields "a", "" and "b"; an empty result therefore does not prove the end.
    const std::size_t colon = m_rest.find(':');
    std::string field;
    if (colon == std::string::npos) {
        field = std::move(m_rest);
        m_rest.clear();
    } else {
        field = m_rest.substr(0, colon);
        m_rest = core::cutTo(std::string_view(m_rest).substr(colon + 1), ShortStringMax);
    }
    return field;
}

} // namespace net
