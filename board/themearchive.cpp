/*
 * Keeps a whole archive in memory and hands out its bitmaps strictly in file order. Opening a file
 * drops the previous contents, and each successful read moves the offset past one record. There is
 * no way back to an earlier record except opening the file again.
 */
#include "board/themearchive.h"

#include "foundation/core/bytes.h"
#include "foundation/core/files.h"

namespace {

// Far above any theme picture; a larger count can only be damage.
constexpr std::uint32_t MaxRecordBytes = 64u * 1024u * 1024u;

} // namespace

bool ThemeArchive::open(const std::string& path) {
    close();
    std::optional<std::string> contents = core::readFile(core::resolveCase(path));
    if (!contents) return false;
    m_data = std::move(*contents);
    m_open = true;
    return true;
}

void ThemeArchive::close() {
    m_data.clear();
    m_data.shrink_to_fit();
    m_offset = 0;
    m_records = 0;
    m_open = false;
}

std::optional<std::string> ThemeArchive::readBitmap(TMyBitmap& bitmap) {
    if (!m_open) return "the archive is not open";
    const std::string record = "bitmap " + std::to_string(m_records);
    core::ByteReader reader(std::string_view(m_data).substr(m_offset));
    std::uint32_t size = 0;
    if (!reader.u32le(size)) return record + ": the archive ends before it";
    if (size > MaxRecordBytes) return record + ": its size is not believable";
    std::string bytes;
    if (!reader.bytes(size, bytes)) return record + ": the archive ends inside it";
    if (!bitmap.LoadFromBytes(bytes)) return record + ": not a BMP picture";
    // The reader started at the current record, so its position is added, not assigned: a 100-byte
    // picture advances the offset by 104, count included. Every failure returns before this point
    // and leaves the archive on the same record.
    m_offset += reader.position();
    ++m_records;
    return std::nullopt;
}
