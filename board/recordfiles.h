#pragma once

// The three record files of the local DATA folder: SCORES.DAT (one 117-byte record per pair of
// players), MATCH.DAT (185-byte match records) and Humans.dat (the human names ever seen, 256 bytes
// each). A file is created only when it does not exist: one that exists but cannot be opened is left
// as it is, and the operation goes on without it.

#include "board/matchsession.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace board {

inline constexpr std::size_t ScoreRecordSize = 117;
inline constexpr std::size_t MatchRecordSize = 185;
inline constexpr std::size_t HumanRecordSize = 256;
inline constexpr std::uint16_t RecordFormatMark = 768;

// A pair of players and what the pair has played (the counters stay 0 in this program).
struct ScoreRecord {
    std::array<std::string, 2> names; // A, B, plain
    std::array<bool, 2> computer{};
    std::array<std::uint16_t, 2> games{}, points{}, gammons{}, backgammons{};
    std::array<std::uint16_t, 25> histogram{}; // results -12..12
    std::uint8_t mode = 0;
    bool operator==(const ScoreRecord&) const = default;
};

// The disk form, names scrambled, the integrity value and the format mark filled in.
std::string encodeScoreRecord(const ScoreRecord& record);
// Nothing when the bytes are not a whole record. The integrity value is not checked.
std::optional<ScoreRecord> decodeScoreRecord(std::string_view bytes);

// A match record on disk, with the time of writing (days since 30 December 1899).
std::string encodeMatchRecord(const MatchInfo& record, double written);
std::optional<MatchInfo> decodeMatchRecord(std::string_view bytes);

// The longest name the disk form keeps: the scrambled form spends one byte of the string[20] on its key
// offset.
inline constexpr std::size_t StoredNameMax = 19;

std::string dataFilePath(const char* name);

// Opens the file for reading and writing, creating it empty only when it does not exist. -1 when the
// file cannot be opened (it is then left untouched).
int openOrCreate(const std::string& path);

} // namespace board

// The current pair's record number in SCORES.DAT, which record player is side 1 and side 2, and
// whether the computer plays both sides.
extern std::uint16_t ScoreRecNo;
extern std::array<std::uint8_t, 2> SideOrder;
extern bool BothComputers;

// SCORES.DAT and MATCH.DAT exist afterwards, unless one exists and cannot be opened.
void EnsureDataFiles();
// The pair's score record found (sides in either order) or appended; then the names are shown.
void FindOrCreateScoreRecord(bool Computer1, bool Computer2, std::uint8_t Mode);
// Name is in Humans.dat afterwards, once.
void RegisterHuman(const std::string& Name);
void RegisterPlayers(bool Computer1, bool Computer2, std::uint8_t Mode);
// The match record of the match globals: names, scores, length, the Crawford rule.
void FillMatchRecord(board::MatchInfo& Record);
