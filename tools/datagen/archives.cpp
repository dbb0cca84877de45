/*
 * Builds an archive in memory as a header, a directory and scrambled texts. buildArchive sorts the
 * sources by name, has entryLines check and convert each one, then appends its lines to the texts
 * after noting in the directory where they begin. The two parts grow side by side and are joined
 * at the end, which works because the texts start at a fixed offset. The first problem ends the
 * build and is returned in place of the archive.
 */
#include "tools/datagen/archives.h"

#include "foundation/core/bytes.h"
#include "foundation/core/cipher.h"
#include "foundation/core/translationarchive.h"

#include <algorithm>

namespace datagen {

namespace {

// Bytes 0..5 of the header are not read by the program; they name the format for anyone looking.
constexpr std::string_view ArchiveSignature = "BVLTR1";
constexpr char CarriageReturnMark = static_cast<char>(253);
constexpr char LineFeedMark = static_cast<char>(254);

// Only A to Z change, so names that differ in the case of an accented letter stay different.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The value's escapes turned into the archive's line-end marks.
std::optional<std::string> unescape(const std::string& value, std::string& reason) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == CarriageReturnMark || c == LineFeedMark) {
            reason = "the letters y with acute and thorn (bytes 253 and 254) mark line ends in an archive; "
                     "write \\r and \\n";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the value gives '\0' here, which matches no escape and is
        // refused below.
        const char next = i + 1 < value.size() ? value[++i] : '\0';
        if (next == 'n')
            out += LineFeedMark;
        else if (next == 'r')
            out += CarriageReturnMark;
        else if (next == '\\')
            out += '\\';
        else {
            reason = "a backslash is written \\\\; only \\n and \\r are escapes";
            return std::nullopt;
        }
    }
    return out;
}

// A converted line ready for scrambling; its source line serves error messages and is not stored.
struct EntryLine {
    int sourceLine = 0; // 0 for the end marker
    std::string text;
};

// The archive lines of one entry's source.
std::variant<std::vector<EntryLine>, SourceError> entryLines(const EntrySource& entry,
                                                             std::string_view folder) {
    const std::string file = std::string(folder) + "/" + entry.name;
    std::vector<EntryLine> lines;
    bool haveComponent = false;
    for (const SourceLine& line : splitLines(entry.source)) {
        if (isIgnorable(line.text)) continue;
        const auto fail = [&](const std::string& message) {
            return SourceError{located(file, line.number, message)};
        };
        std::string reason;
        auto bytes = toCp1252(line.text, reason);
        if (!bytes) return fail(reason);
        const std::size_t equals = bytes->find('=');
        if (equals == std::string::npos) return fail("a line needs \"=\"");
        if ((*bytes)[0] != ' ') {
            if (equals == 0) return fail("a component line starts with the component's name");
            haveComponent = true;
        } else {
            if (!haveComponent) return fail("a property line must follow a component line");
            if (bytes->size() < 2 || (*bytes)[1] == ' ' || equals == 1)
                return fail("a property line is one blank, the property's name, \"=\" and the value");
            // Only the text after the first "=" is unescaped, so a value may hold further "="
            // signs.
            auto value = unescape(bytes->substr(equals + 1), reason);
            if (!value) return fail(reason);
            *bytes = bytes->substr(0, equals + 1) + *value;
        }
        // Measured after unescaping: a "\n" in a value takes two characters in the source but
        // counts as one here.
        if (bytes->size() > 255) return fail("the line is longer than 255 characters");
        lines.push_back({line.number, std::move(*bytes)});
    }
    return lines;
}

} // namespace

std::variant<std::string, SourceError> buildArchive(std::vector<EntrySource> entries,
                                                    std::string_view folder) {
    // Sorting puts names that differ only in case side by side, so comparing each entry with the
    // one before it is enough to find duplicates.
    std::sort(entries.begin(), entries.end(),
              [](const EntrySource& a, const EntrySource& b) { return lowered(a.name) < lowered(b.name); });
    if (entries.size() > core::ArchiveDirectoryEntries)
        return SourceError{std::string(folder) + ": an archive holds at most " +
                           std::to_string(core::ArchiveDirectoryEntries) + " entries"};
    core::ByteWriter directory;
    std::string texts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntrySource& entry = entries[i];
        const std::string file = std::string(folder) + "/" + entry.name;
        if (entry.name.empty() || entry.name.size() > core::ArchiveEntryNameMax)
            return SourceError{file + ": an entry name has 1 to 12 characters"};
        if (i > 0 && lowered(entries[i - 1].name) == lowered(entry.name))
            return SourceError{file + ": two sources for one entry (names are compared ignoring case)"};
        auto lines = entryLines(entry, folder);
        if (auto* error = std::get_if<SourceError>(&lines)) return *error;
        auto& body = std::get<std::vector<EntryLine>>(lines);
        // The marker is scrambled and stored like a line, so an entry without lines still has one
        // record.
        body.push_back({0, std::string(core::ArchiveEndMarker)});

        directory.shortString(core::ArchiveEntryNameMax, entry.name);
        // Taken before this entry's records are added: the first entry points at
        // ArchiveTextsOffset, and if its records take 40 bytes, the second points 40 further.
        directory.u32le(static_cast<std::uint32_t>(core::ArchiveTextsOffset + texts.size()));
        for (std::size_t n = 0; n < body.size(); ++n) {
            // The line's place in its entry, modulo 10, goes into the scrambling: it starts at 0
            // for each entry and again at the eleventh line, so an inserted line changes it for
            // those that follow.
            const std::string record = core::scramble(body[n].text, core::TranslationKey,
                                                      static_cast<int>(n % 10), true, std::string::npos);
            // The length is stored in one byte, so the limit must hold for the scrambled record as
            // well as for the plain line checked in entryLines.
            if (record.size() > 255)
                return SourceError{located(file, body[n].sourceLine,
                                           "the line needs more than 255 bytes once stored; shorten it")};
            texts += static_cast<char>(record.size());
            texts += record;
        }
    }
    core::ByteWriter out;
    out.bytes(ArchiveSignature);
    // One less than the number of entries: three give 2, an empty folder gives -1.
    out.i16le(static_cast<std::int16_t>(static_cast<int>(entries.size()) - 1));
    out.bytes(directory.data());
    // Fills the rest of the directory's space so that the texts begin where the stored offsets
    // say; header and directory together must not pass ArchiveTextsOffset.
    out.zeros(core::ArchiveTextsOffset - out.size());
    out.bytes(texts);
    return out.data();
}

} // namespace datagen
