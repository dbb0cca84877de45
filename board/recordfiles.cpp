/*
 * Turns score and match records into fixed-size disk blocks and back, and keeps the player pairs
 * and human names in files of the data folder. Encoding writes the fields with plain names and
 * zeroed check bytes, hashes the result, then fills in the check bytes and swaps in the scrambled
 * names; decoding reads the same layout and ignores the check bytes. Registering players trims the
 * global names, scans the score file for the pair, appends a record when none matches and leaves
 * the result in ScoreRecNo and SideOrder. Human names are then looked up and appended in a similar
 * way.
 */
#include "board/recordfiles.h"

#include "foundation/core/bytes.h"
#include "foundation/core/cipher.h"
#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/strings.h"
#include "foundation/profiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Zero-based, so the record's bytes start at ScoreRecNo * 117. The value is also 0 when the file
// cannot be opened or the append fails.
std::uint16_t ScoreRecNo = 0;
// Element 0 belongs to side 1 and element 1 to side 2; {2, 1} means the record holds the current
// pair the other way round.
std::array<std::uint8_t, 2> SideOrder{1, 2};
bool BothComputers = false;

namespace board {

namespace {

// Width of a name's text part. A length byte precedes it, so one name takes 21 bytes and the two
// names fill the first 42 bytes of a score or match record.
constexpr std::size_t NameField = 20;

// FNV-1a over the record's plain bytes: names and counters, before the names are scrambled.
std::uint32_t integrityOf(std::string_view plain) {
    std::uint32_t hash = 2166136261u;
    for (const char c : plain) {
        // The cast matters where char is signed: 0xE9 would otherwise widen to 0xFFFFFFE9 and
        // disturb the upper 24 bits of the hash.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string scrambledName(const std::string& name) {
    // The cut has to come first: scrambling adds one byte, so 19 characters become the 20 that the
    // field holds.
    std::string text = core::cutTo(name, StoredNameMax);
    ScrambleText(text, static_cast<std::uint8_t>(NameField), false);
    return text;
}

std::string plainName(std::string stored) {
    UnscrambleText(stored, 255, false);
    return core::cutTo(stored, NameField);
}

// The record's bytes with both names scrambled in place; the plain bytes give the integrity value.
std::string withScrambledNames(std::string plain, std::size_t integrityAt, const std::string& name1,
                               const std::string& name2) {
    // The hash covers the whole record while the four bytes at integrityAt are still zero and the
    // names still plain. Checking a stored record would mean restoring both before hashing it
    // again.
    const std::uint32_t check = integrityOf(plain);
    // Lowest byte first, whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        plain[integrityAt + static_cast<std::size_t>(i)] = static_cast<char>((check >> (8 * i)) & 0xFF);
    core::ByteWriter names;
    names.shortString(NameField, scrambledName(name1));
    names.shortString(NameField, scrambledName(name2));
    // The scrambled block is 42 bytes long like the plain one it replaces, so no later field
    // shifts.
    plain.replace(0, names.size(), names.data());
    return plain;
}

// pwrite may store fewer bytes than asked, so the loop goes on from done until nothing is left. An
// interrupted call is repeated; a result of 0 counts as failure, because repeating it might never
// end.
bool writeAll(int fd, std::string_view bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string readAll(int fd) {
    std::string data;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return data;
}

// Appends one record after the last whole record of the file (a torn tail is written over).
bool appendRecord(int fd, std::size_t fileSize, std::size_t recordSize, std::string_view record,
                  std::size_t& number) {
    // With 300 bytes and records of 117, number becomes 2 and the write starts at 234, covering
    // the 66 stray bytes. A tail is shorter than one record, so the new record always covers it
    // completely.
    number = fileSize / recordSize;
    return writeAll(fd, record, static_cast<off_t>(number * recordSize)) && ::fsync(fd) == 0;
}

// Closes the descriptor on every way out of the function that holds it, early returns included. A
// negative fd from a failed open is accepted and left alone.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::string encodeScoreRecord(const ScoreRecord& record) {
    core::ByteWriter out;
    out.shortString(NameField, core::cutTo(record.names[0], StoredNameMax));
    out.shortString(NameField, core::cutTo(record.names[1], StoredNameMax));
    out.u8(record.computer[0] ? 1 : 0);
    out.u8(record.computer[1] ? 1 : 0);
    for (const auto* pair : {&record.games, &record.points, &record.gammons, &record.backgammons})
        for (const std::uint16_t v : *pair)
            out.u16le(v);
    for (const std::uint16_t v : record.histogram)
        out.u16le(v);
    out.u8(record.mode);
    // Room for the integrity value at offset 111: 42 bytes of names, 2 flags, 16 of counters, 50
    // of histogram and 1 of mode come before it. The mark then ends the record at 117, so a new or
    // wider field also changes the offset passed below and ScoreRecordSize.
    out.zeros(4);
    out.u16le(RecordFormatMark);
    return withScrambledNames(out.data(), 111, record.names[0], record.names[1]);
}

std::optional<ScoreRecord> decodeScoreRecord(std::string_view bytes) {
    if (bytes.size() != ScoreRecordSize) return std::nullopt;
    core::ByteReader in(bytes);
    ScoreRecord record;
    std::uint8_t flag = 0;
    for (std::string& name : record.names) {
        in.shortString(NameField, name);
        name = plainName(name);
    }
    for (bool& computer : record.computer) {
        in.u8(flag);
        computer = flag != 0;
    }
    for (auto* pair : {&record.games, &record.points, &record.gammons, &record.backgammons})
        for (std::uint16_t& v : *pair)
            in.u16le(v);
    for (std::uint16_t& v : record.histogram)
        in.u16le(v);
    in.u8(record.mode);
    // The reads above are not checked one by one; a failure in them is caught here and the
    // half-filled record is dropped.
    if (in.failed()) return std::nullopt;
    return record;
}

std::string encodeMatchRecord(const MatchInfo& record, double written) {
    core::ByteWriter out;
    // MatchInfo numbers its sides 1 and 2, so element 0 of its arrays takes no part here, unlike
    // in the zero-based score record.
    out.shortString(NameField, core::cutTo(record.names[1], StoredNameMax));
    out.shortString(NameField, core::cutTo(record.names[2], StoredNameMax));
    out.u8(record.computer[1] ? 1 : 0);
    out.u8(record.computer[2] ? 1 : 0);
    for (const auto* pair : {&record.games, &record.scores, &record.gammons, &record.backgammons})
        for (int side = 1; side <= 2; ++side)
            out.u16le(static_cast<std::uint16_t>((*pair)[static_cast<std::size_t>(side)]));
    // The integrity value of a match record sits at offset 60, straight after the names, flags and
    // counters.
    out.zeros(4);
    out.u16le(RecordFormatMark);
    out.u16le(static_cast<std::uint16_t>(record.maxCube));
    out.u8(record.jacoby ? 1 : 0);
    out.u8(record.crawfordRule ? 1 : 0);
    out.u8(record.noBeaver ? 1 : 0);
    out.u8(0);
    out.i32le(record.length);
    out.u8(record.crawfordState);
    out.u8(0);     // no position stored
    out.zeros(65); // the position record
    out.zeros(4);
    // The double's bit pattern goes into an integer so that shifting can write it lowest byte
    // first; memcpy does this without breaking the aliasing rules.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &written, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.u8(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF));
    out.zeros(30);
    return withScrambledNames(out.data(), 60, record.names[1], record.names[2]);
}

std::optional<MatchInfo> decodeMatchRecord(std::string_view bytes) {
    if (bytes.size() != MatchRecordSize) return std::nullopt;
    core::ByteReader in(bytes);
    MatchInfo record;
    std::uint8_t flag = 0;
    for (int side = 1; side <= 2; ++side) {
        std::string& name = record.names[static_cast<std::size_t>(side)];
        in.shortString(NameField, name);
        name = plainName(name);
    }
    for (int side = 1; side <= 2; ++side) {
        in.u8(flag);
        record.computer[static_cast<std::size_t>(side)] = flag != 0;
    }
    for (auto* pair : {&record.games, &record.scores, &record.gammons, &record.backgammons})
        for (int side = 1; side <= 2; ++side) {
            std::uint16_t v = 0;
            in.u16le(v);
            (*pair)[static_cast<std::size_t>(side)] = v;
        }
    // Passes over the 4 integrity bytes and the 2 bytes of the format mark; neither is compared.
    in.skip(6);
    std::uint16_t cube = 0;
    in.u16le(cube);
    record.maxCube = cube;
    in.u8(flag);
    record.jacoby = flag != 0;
    in.u8(flag);
    record.crawfordRule = flag != 0;
    in.u8(flag);
    record.noBeaver = flag != 0;
    in.skip(1);
    std::int32_t length = 0;
    in.i32le(length);
    record.length = length;
    in.u8(record.crawfordState);
    if (in.failed()) return std::nullopt;
    return record;
}

std::string dataFilePath(const char* name) {
    // The parts are joined without a separator, so a non-empty LocalDir has to end with one.
    return core::resolveCase(LocalDir + "DATA/" + name);
}

int openOrCreate(const std::string& path) {
    // Only a missing file is created; a racing creator makes the next open find it. A name that
    // neither opens nor can be created (a dangling link) gives up after a few rounds.
    for (int round = 0; round < 3; ++round) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // An error other than a missing file, such as denied permission, returns here, so the
        // creating call below is not tried for it.
        if (fd >= 0 || errno != ENOENT) return fd;
        const int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (created >= 0 || errno != EEXIST) return created;
    }
    return -1;
}

} // namespace board

void EnsureDataFiles() {
    core::ensureDirectory(LocalDir + "DATA");
    for (const char* name : {"SCORES.DAT", "MATCH.DAT"}) {
        const int fd = board::openOrCreate(board::dataFilePath(name));
        if (fd >= 0) ::close(fd);
    }
}

void FindOrCreateScoreRecord(bool Computer1, bool Computer2, std::uint8_t Mode) {
    // Trims the global names themselves, before they are used to load profiles and to search for
    // the record.
    for (int side = 1; side <= 2; ++side)
        PlayerNames[static_cast<std::size_t>(side)] = TrimBlanks(PlayerNames[static_cast<std::size_t>(side)]);
    IsComputer[1] = Computer1;
    IsComputer[2] = Computer2;
    for (int side = 1; side <= 2; ++side)
        if (IsComputer[static_cast<std::size_t>(side)])
            LoadPlayerProfile(PlayerNames[static_cast<std::size_t>(side)],
                              SideProfiles[static_cast<std::size_t>(side)]);
    BothComputers = Computer1 && Computer2;

    // The names as the disk form keeps them, so that a long name finds its own record again.
    const std::string name1 = core::cutTo(PlayerNames[1], board::StoredNameMax);
    const std::string name2 = core::cutTo(PlayerNames[2], board::StoredNameMax);
    ScoreRecNo = 0;
    SideOrder = {1, 2};
    board::FileCloser file{board::openOrCreate(board::dataFilePath("SCORES.DAT"))};
    if (file.fd >= 0) {
        const std::string data = board::readAll(file.fd);
        bool found = false;
        std::size_t number = 0;
        // Visits whole records only. Without a match, number ends as the count of whole records,
        // the same index that appendRecord computes.
        for (; (number + 1) * board::ScoreRecordSize <= data.size(); ++number) {
            const auto record = board::decodeScoreRecord(
                std::string_view(data).substr(number * board::ScoreRecordSize, board::ScoreRecordSize));
            // The mode is part of the key: the same two players have a separate record for each
            // mode.
            if (!record || record->mode != Mode) continue;
            const bool straight = record->names[0] == name1 && record->names[1] == name2 &&
                                  record->computer[0] == Computer1 && record->computer[1] == Computer2;
            // The computer flags cross over together with the names. A record of human Ann and
            // computer Bot matches a call with Bot as side 1 and Ann as side 2, and SideOrder
            // becomes {2, 1}.
            const bool crossed = record->names[0] == name2 && record->names[1] == name1 &&
                                 record->computer[0] == Computer2 && record->computer[1] == Computer1;
            if (straight || crossed) {
                found = true;
                SideOrder = straight ? std::array<std::uint8_t, 2>{1, 2} : std::array<std::uint8_t, 2>{2, 1};
                break;
            }
        }
        if (!found) {
            board::ScoreRecord fresh;
            fresh.names = {name1, name2};
            fresh.computer = {Computer1, Computer2};
            fresh.mode = Mode;
            if (!board::appendRecord(file.fd, data.size(), board::ScoreRecordSize,
                                     board::encodeScoreRecord(fresh), number))
                number = 0;
        }
        ScoreRecNo = static_cast<std::uint16_t>(number);
    }
    ShowPlayerNames();
}

void RegisterHuman(const std::string& Name) {
    board::FileCloser file{board::openOrCreate(board::dataFilePath("Humans.dat"))};
    if (file.fd < 0) return;
    const std::string data = board::readAll(file.fd);
    std::size_t number = 0;
    for (; (number + 1) * board::HumanRecordSize <= data.size(); ++number) {
        core::ByteReader in(
            std::string_view(data).substr(number * board::HumanRecordSize, board::HumanRecordSize));
        std::string stored;
        // Names are stored unscrambled here and compared exactly, so two spellings that differ in
        // case are two entries.
        if (in.shortString(255, stored) && stored == Name) return;
    }
    core::ByteWriter record;
    record.shortString(255, Name);
    board::appendRecord(file.fd, data.size(), board::HumanRecordSize, record.data(), number);
}

void RegisterPlayers(bool Computer1, bool Computer2, std::uint8_t Mode) {
    // Must run first: it sets IsComputer and trims PlayerNames, and the loop below reads both.
    FindOrCreateScoreRecord(Computer1, Computer2, Mode);
    for (int side = 1; side <= 2; ++side)
        if (!IsComputer[static_cast<std::size_t>(side)])
            RegisterHuman(PlayerNames[static_cast<std::size_t>(side)]);
}

void FillMatchRecord(board::MatchInfo& Record) {
    for (int side = 1; side <= 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        Record.names[s] = core::cutTo(PlayerNames[s], 20);
        Record.computer[s] = IsComputer[s];
        Record.scores[s] = MatchScores[s];
    }
    Record.length = MatchLength;
    // Fields not assigned in this function, such as games, maxCube and jacoby, keep whatever the
    // caller had in Record.
    Record.crawfordRule = true;
}
