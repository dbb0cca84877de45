#pragma once

// The mailbox file: fixed records of 310 bytes, no header, the newest message piece first; and the
// mailbox lines the lobby keeps of them, "number:status:sender:date and time:text", oldest first.
// Status letters: "A" protected, "T" read, "F" new. Texts are Windows-1252 byte strings.
//
// A record: sender string[20] (bytes 0-20), time part string[20] (21-41), date part string[10]
// (42-52), text string[254] (53-307), protected byte (308, 1 = protected), read byte (309, 1 = read).
// The date and the time part are the two halves of one display text, joined date part first.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

inline constexpr std::size_t MailRecordSize = 310;
inline constexpr std::size_t MailSenderMax = 20;
inline constexpr std::size_t MailDatePartMax = 10;
inline constexpr std::size_t MailTimePartMax = 20;
inline constexpr std::size_t MailTextMax = 254;
// Saves that fail this many times in a row are given up until the next change.
inline constexpr int MailSaveAttempts = 3;

inline constexpr char MailProtected = 'A';
inline constexpr char MailRead = 'T';
inline constexpr char MailNew = 'F';
// The mark that joins the pieces of a long message ("£").
inline constexpr char PieceMark = '\xA3';

struct MailRecord {
    std::string Sender;
    std::string TimePart;
    std::string DatePart;
    std::string Text;
    bool Protected = false;
    bool Read = false;
};

// The fields of a mailbox line, split at its first four ":" (the text may hold more).
struct MailLine {
    std::string Number;
    char Status = MailNew;
    std::string Sender;
    std::string When; // the date-and-time text
    std::string Text;
};

std::optional<MailLine> splitMailLine(std::string_view line);
std::string joinMailLine(const MailLine& line);
// A copy of the line with its status letter replaced; the line unchanged when it has no status field.
std::string withMailStatus(std::string_view line, char status);
// A piece that continues the message before it: its text begins with the piece mark.
bool isContinuationLine(std::string_view line);

MailRecord recordOfLine(const MailLine& line);
std::string lineOfRecord(int number, const MailRecord& record);

// The lines of a file's records, oldest first; a short record at the end (never written by this
// program) is left out.
std::vector<std::string> mailLinesOfFile(std::string_view contents);
// The file that holds the lines: one record per line, the last line first. Lines that do not split
// into their fields are left out.
std::string mailFileOfLines(const std::vector<std::string>& lines);

// The lines of the user's mailbox file, or of the fallback file when the user's file does not exist;
// no line when neither exists; nothing when the file there cannot be read (so that it is not
// written over).
std::optional<std::vector<std::string>> readMailboxFile(const std::string& path, const std::string& fallback);
// Replaces the file with the lines through a temporary file in the same folder (every write checked,
// flushed, then renamed over the old file, so a crash leaves the old or the new file), trying up to
// `attempts` times; false when every attempt failed and the old file stays.
bool writeMailboxFile(const std::string& path, const std::vector<std::string>& lines,
                      int attempts = MailSaveAttempts);

} // namespace lobby
