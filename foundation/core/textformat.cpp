/*
 * Fills the placeholders of a format text with ready-made strings, and renders reals with a fixed
 * number of decimals.
 */
#include "foundation/core/textformat.h"

#include <charconv>
#include <cstring>

namespace core {

std::string formatText(const std::string& Text, std::initializer_list<std::string> Values) {
    std::string result;
    auto next = Values.begin();
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A percent sign at the very end has no conversion letter and is copied as it stands.
        if (Text[i] != '%' || i + 1 == Text.size()) {
            result += Text[i];
            continue;
        }
        if (Text[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        // Skip the flags, width and precision to the conversion's letter.
        std::size_t end = i + 1;
        while (end < Text.size() && std::strchr("-+ #0123456789.", Text[end]) != nullptr)
            ++end;
        // A placeholder cut off before its letter is kept literally, so "50%5" comes out
        // unchanged.
        if (end == Text.size()) {
            result.append(Text, i, std::string::npos);
            break;
        }
        // Neither the letter nor the width affects the value: "%d of %5d" with "3" and "7" gives
        // "3 of 7". Once the values run out, further placeholders vanish.
        if (next != Values.end()) result += *next++;
        i = end;
    }
    return result;
}

std::string fixedDecimals(double Value, int Decimals) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed, Decimals);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace core
