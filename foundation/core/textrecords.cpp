/*
 * Splits a text file into length-prefixed records and, as a separate step, turns one scrambled
 * record into the text to show.
 */
#include "foundation/core/textrecords.h"

#include "foundation/core/cipher.h"

namespace core {

std::vector<std::string> readTextRecords(std::string_view file, std::size_t maxRecords) {
    std::vector<std::string> records;
    std::size_t at = 0;
    while (at < file.size() && records.size() < maxRecords) {
        // The cast keeps lengths 128..255 from turning negative where char is signed.
        const std::size_t length = static_cast<std::uint8_t>(file[at++]);
        records.emplace_back(file.substr(at, length));
        at += length;
    }
    return records;
}

std::string decodeTextRecord(std::string_view record) {
    std::string text = unscramble(record, TextKey, true, 255);
    const std::size_t blank = text.find(' ');
    // Cut before "@" is replaced, so a text starting with "@" keeps its leading blank.
    if (blank != std::string::npos) text.erase(0, blank + 1);
    for (char& c : text) {
        if (c == '@')
            c = ' ';
        else if (c == TextLineBreak)
            c = '\0';
    }
    return text;
}

} // namespace core
