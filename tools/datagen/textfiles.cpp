/*
 * Builds the whole text file in memory in two passes. The first checks the source line by line and
 * puts each text into the slot of its number; the second scrambles the slots in order and joins
 * them, each behind a length byte. The first problem ends the work, so a caller gets a complete
 * file or one error.
 */
#include "tools/datagen/textfiles.h"

#include "foundation/core/cipher.h"
#include "foundation/core/strings.h"
#include "foundation/core/texttable.h"

#include <array>

namespace datagen {

std::variant<std::string, SourceError> buildTextFile(std::string_view source, std::string_view file) {
    std::array<std::string, TextCount + 1> texts;
    // Keeps the source line of each text, because its record's length is known only in the second
    // pass.
    std::array<int, TextCount + 1> lineOf{};
    int previous = 0;
    for (const SourceLine& line : splitLines(source)) {
        if (isIgnorable(line.text)) continue;
        const auto fail = [&](const std::string& message) {
            return SourceError{located(file, line.number, message)};
        };
        const std::size_t tab = line.text.find('\t');
        if (tab == std::string::npos) return fail("a text line needs a tab between its number and its text");
        int number = 0;
        const std::string digits = line.text.substr(0, tab);
        if (!core::parseInt(digits, number) || digits[0] == '-')
            return fail("\"" + digits + "\" is not a text number");
        const std::string where = "text " + std::to_string(number) + ": ";
        if (number < 1 || number > TextCount)
            return fail(where + "numbers go from 1 to " + std::to_string(TextCount));
        // previous starts at 0, below any valid number. After a 7, another 7 is a repeat and a 5
        // is out of order.
        if (number == previous) return fail(where + "the number is used twice");
        if (number < previous) return fail(where + "numbers must be in ascending order");
        previous = number;
        std::string reason;
        const auto text = toCp1252(line.text.substr(tab + 1), reason);
        if (!text) return fail(where + reason);
        texts[static_cast<std::size_t>(number)] = *text;
        lineOf[static_cast<std::size_t>(number)] = line.number;
    }

    std::string out;
    for (int i = 1; i <= TextCount; ++i) {
        // An unused text still gets a record, "12 " for number 12, so record i stays the i-th in
        // the file.
        const std::string plain = std::to_string(i) + " " + texts[static_cast<std::size_t>(i)];
        // A fixed start offset per record makes the files the same at every build.
        const std::string record = core::scramble(plain, core::TextKey, i % 10, true, std::string::npos);
        // The length must fit the single byte written before the record, and it counts scrambled
        // bytes.
        if (record.size() > 255)
            return SourceError{located(file, lineOf[static_cast<std::size_t>(i)],
                                       "text " + std::to_string(i) + ": the stored record needs " +
                                           std::to_string(record.size()) +
                                           " bytes, more than 255; shorten the text")};
        out += static_cast<char>(record.size());
        out += record;
    }
    return out;
}

} // namespace datagen
