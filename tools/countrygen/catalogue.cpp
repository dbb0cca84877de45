#include "tools/countrygen/catalogue.h"

#include <QFile>

#include <cstdint>

namespace countrygen {

namespace {

// The layout of a .mo file: a 28-byte header (magic, revision, string count N, offset of the table of
// original strings, offset of the table of translations, hash table size and offset), then the two
// tables of N (length, offset) pairs. The magic tells the byte order of every 32-bit field.
constexpr std::uint32_t Magic = 0x950412de;
constexpr std::uint32_t SwappedMagic = 0xde120495;
constexpr qsizetype HeaderSize = 28;

class Reader {
public:
    Reader(const QByteArray& bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    std::optional<std::uint32_t> word(qsizetype offset) const {
        if (offset < 0 || offset + 4 > m_bytes.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(m_bytes[offset + (m_bigEndian ? i : 3 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    // The string described by the (length, offset) pair at `entry`.
    std::optional<QString> string(qsizetype entry) const {
        const auto length = word(entry);
        const auto offset = word(entry + 4);
        if (!length || !offset || qsizetype(*offset) + qsizetype(*length) > m_bytes.size())
            return std::nullopt;
        return QString::fromUtf8(m_bytes.constData() + *offset, qsizetype(*length));
    }

private:
    const QByteArray& m_bytes;
    bool m_bigEndian;
};

} // namespace

std::optional<Catalogue> readCatalogue(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const auto fail = [&](const char* reason) {
        *error = path + QStringLiteral(": ") + QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (bytes.size() < HeaderSize) return fail("too short for a message catalogue");
    const Reader little(bytes, false);
    const std::uint32_t magic = *little.word(0);
    if (magic != Magic && magic != SwappedMagic) return fail("not a message catalogue");
    const Reader reader(bytes, magic == SwappedMagic);

    const std::uint32_t count = *reader.word(8);
    const std::uint32_t originals = *reader.word(12);
    const std::uint32_t translations = *reader.word(16);
    Catalogue catalogue;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto key = reader.string(qsizetype(originals) + 8 * qsizetype(i));
        const auto text = reader.string(qsizetype(translations) + 8 * qsizetype(i));
        if (!key || !text) return fail("an entry lies outside the file");
        if (!key->isEmpty() && !text->isEmpty()) catalogue.insert(*key, *text);
    }
    return catalogue;
}

} // namespace countrygen
