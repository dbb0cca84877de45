#pragma once

// The game file of the offline game (".QVD"): records of 81 bytes, little-endian. The first is the
// header, then one position record per turn of the game record, first to last:
//
//   header                                position record
//   0   u32  kind = 1                     0   u32  kind = 0
//   4   string[20] name of side 1         4   i16  Cube (1 centred, +v side 1 owns it, -v side 2)
//   25  string[20] name of side 2         6   30 x u8 Zone of checker records 1..30
//   46  u8   side 1 is the computer       36  30 x u8 Slot of checker records 1..30
//   47  u8   side 2 is the computer       66  u8 Die1, 67 u8 Die2, 68 u8 Player, 69 u8 StepCount
//   48  33 zero bytes                     70  u8 Doubled, 71 u16 CubeAfter
//                                         73  4 x u8 From, 77 4 x u8 StepDie
//
// A string[20] is a length byte and 20 characters, zero past the length. The last turn is the one in
// progress and is stored without its steps (StepCount, From and StepDie 0).

#include "engine/gamerecord.h"

#include <cstddef>
#include <string>

inline constexpr std::size_t GameFileRecordSize = 81;
inline constexpr std::size_t GameFileNameMax = 20;

// Writes the game file; an existing file is replaced only once the new one is complete. False when
// the file cannot be written (the caller tells the user).
bool SaveGame(const TGameRecord& Record, const std::string& FileName, const std::string& Name1,
              const std::string& Name2, bool Computer1, bool Computer2);

namespace engine {

// The bytes of the game file.
std::string gameFileBytes(const TGameRecord& record, const std::string& name1, const std::string& name2,
                          bool computer1, bool computer2);

} // namespace engine
