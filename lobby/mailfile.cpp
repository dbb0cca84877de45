/*
 * Converts mailbox lines to and from the fixed-size records of the mailbox file, and reads and
 * writes that file. Reading turns each record into a line, writing splits the lines again, and
 * both reverse the order, so a saved mailbox loads in the order it had. The reader and the writer
 * must name the same fields in the same order with the same limits.
 */
#include "lobby/mailfile.h"

#include "foundation/core/bytes.h"
#include "foundation/core/files.h"

#include <filesystem>

namespace lobby {

// The first four colons end a field each and the rest is the text, so "3:F:Ann:today:see: you" has
// the text "see: you". Fewer colons, or a status that is not exactly one character, give no
// result.
std::optional<MailLine> splitMailLine(std::string_view line) {
    std::string_view fields[4];
    std::string_view rest = line;
    for (std::string_view& field : fields) {
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        field = rest.substr(0, colon);
        rest.remove_prefix(colon + 1);
    }
    if (fields[1].size() != 1) return std::nullopt;
    return MailLine{std::string(fields[0]), fields[1][0], std::string(fields[2]), std::string(fields[3]),
                    std::string(rest)};
}

std::string joinMailLine(const MailLine& line) {
    return line.Number + ':' + line.Status + ':' + line.Sender + ':' + line.When + ':' + line.Text;
}

// A line that cannot be split is returned unchanged.
std::string withMailStatus(std::string_view line, char status) {
    std::optional<MailLine> fields = splitMailLine(line);
    if (!fields) return std::string(line);
    fields->Status = status;
    return joinMailLine(*fields);
}

// A later piece's text begins with the mark, so in the joined line the mark stands straight after
// a colon.
bool isContinuationLine(std::string_view line) {
    return line.find(std::string{':', PieceMark}) != std::string_view::npos;
}

// The date and time are separated by width alone: the first MailDatePartMax characters are the
// date part. lineOfRecord joins them without a separator, which restores the same text.
MailRecord recordOfLine(const MailLine& line) {
    MailRecord record;
    record.Sender = line.Sender.substr(0, MailSenderMax);
    record.DatePart = line.When.substr(0, MailDatePartMax);
    record.TimePart =
        line.When.size() > MailDatePartMax ? line.When.substr(MailDatePartMax, MailTimePartMax) : "";
    record.Text = line.Text.substr(0, MailTextMax);
    record.Protected = line.Status == MailProtected;
    record.Read = line.Status == MailRead;
    return record;
}

std::string lineOfRecord(int number, const MailRecord& record) {
    // Protected is tested first, since a protected message is stored with its read byte set as
    // well.
    const char status = record.Protected ? MailProtected : record.Read ? MailRead : MailNew;
    return joinMailLine(MailLine{std::to_string(number), status, record.Sender,
                                 record.DatePart + record.TimePart, record.Text});
}

std::vector<std::string> mailLinesOfFile(std::string_view contents) {
    std::vector<std::string> lines;
    // The division drops an incomplete record at the end of the file.
    const std::size_t count = contents.size() / MailRecordSize;
    lines.reserve(count);
    core::ByteReader reader(contents);
    for (std::size_t i = 0; i < count; ++i) {
        MailRecord record;
        std::uint8_t protectedByte = 0;
        std::uint8_t readByte = 0;
        reader.shortString(MailSenderMax, record.Sender);
        reader.shortString(MailTimePartMax, record.TimePart);
        reader.shortString(MailDatePartMax, record.DatePart);
        reader.shortString(MailTextMax, record.Text);
        reader.u8(protectedByte);
        reader.u8(readByte);
        record.Protected = protectedByte == 1;
        record.Read = readByte == 1;
        // Each record goes to the head, so the file's newest-first order becomes oldest first.
        lines.insert(lines.begin(), lineOfRecord(static_cast<int>(i), record));
    }
    return lines;
}

std::string mailFileOfLines(const std::vector<std::string>& lines) {
    core::ByteWriter writer;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::optional<MailLine> fields = splitMailLine(*it);
        // A line that cannot be split is left out of the file; the others are still written.
        if (!fields) continue;
        const MailRecord record = recordOfLine(*fields);
        writer.shortString(MailSenderMax, record.Sender);
        writer.shortString(MailTimePartMax, record.TimePart);
        writer.shortString(MailDatePartMax, record.DatePart);
        writer.shortString(MailTextMax, record.Text);
        writer.u8(record.Protected ? 1 : 0);
        // A protected message counts as read: it was opened to be protected.
        writer.u8(record.Read || record.Protected ? 1 : 0);
    }
    return writer.data();
}

std::optional<std::vector<std::string>> readMailboxFile(const std::string& path,
                                                        const std::string& fallback) {
    for (const std::string& candidate : {core::resolveCase(path), core::resolveCase(fallback)}) {
        std::error_code error;
        if (candidate.empty() || !std::filesystem::exists(candidate, error)) continue;
        const std::optional<std::string> contents = core::readFile(candidate);
        // An existing file that cannot be read ends the search with no result instead of trying
        // the fallback. The caller can thus tell it from a mailbox with no file at all, which
        // gives an empty list.
        if (!contents) return std::nullopt;
        return mailLinesOfFile(*contents);
    }
    return std::vector<std::string>{};
}

// The contents are built once and every attempt writes the same bytes. With no attempts allowed,
// nothing is written and the result is false.
bool writeMailboxFile(const std::string& path, const std::vector<std::string>& lines, int attempts) {
    const std::string contents = mailFileOfLines(lines);
    for (int attempt = 0; attempt < attempts; ++attempt)
        if (core::writeFileAtomic(path, contents)) return true;
    return false;
}

} // namespace lobby
