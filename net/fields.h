#pragma once

// The fields of a server message, as every handler of the dispatcher reads them: after the command
// name, fields separated by ":", each taken as the text before the next ":" while the handler goes on
// with the text after it; a remainder keeps at most 255 characters. A field that is not what the
// handler needs raises FieldError, which ends the handling of that one message; what the handler
// changed before stays changed.

#include <stdexcept>
#include <string>
#include <string_view>

namespace net {

class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

// A decimal integer (optional "-", digits only, within the range of int), or FieldError.
int fieldToInt(std::string_view text);

// A notice text as the message box shows it: character 181 marks a line break, which the box writes
// as character 0.
std::string noticeText(std::string_view text);

class FieldReader {
public:
    explicit FieldReader(std::string_view fields);

    // The text before the next ":"; the whole remainder when there is none.
    std::string next();
    int nextInt() { return fieldToInt(next()); }
    // What is left after the fields taken so far.
    const std::string& rest() const { return m_rest; }
    bool atEnd() const { return m_rest.empty(); }

private:
    std::string m_rest;
};

} // namespace net
