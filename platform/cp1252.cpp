/*
 * Converts text one character at a time through the core code page table, in both directions.
 */
#include "platform/cp1252.h"

#include "foundation/core/codepage.h"

namespace platform {

namespace {

char byteOf(char16_t unit) {
    return static_cast<char>(core::cp1252Byte(unit).value_or('?'));
}

} // namespace

QString toUi(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        // Plain char may be signed; without this cast bytes from 0x80 up would turn negative
        // before the lookup.
        const auto byte = static_cast<unsigned char>(c);
        text.append(QChar(static_cast<char16_t>(core::cp1252CodePoint(byte))));
    }
    return text;
}

std::string fromUi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character, so it gives one '?' rather than two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a character beyond the basic plane has no byte
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(byteOf(c.unicode()));
    }
    return bytes;
}

} // namespace platform
