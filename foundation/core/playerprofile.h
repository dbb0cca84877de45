#pragma once

// A computer-player profile: nine real parameters, a level and the thinking-gauge flag, kept by name
// in the profiles file as 88-byte records:
//
//   offset  size
//    0      21   Name: length byte + 20 characters, scrambled with the text key, escaping off
//   21      6x9  the reals A .. I, 6-byte reals (core/real48.h)
//   75      1    gauge flag (0 = no thinking gauge)
//   76      2    spare
//   78      1    level (0 = the search leaves out the doubles)
//   79      9    spare
//
// In memory the name is plain; the spare bytes are kept so a record read and written is unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PlayerProfile {
    std::string Name; // at most 20 characters
    double A = 0;     // the engine's LookaheadWeight
    double B = 0;     // WeightPoints
    double C = 0;     // WeightHome
    double D = 0;     // WeightPrime
    double E = 0;     // WeightRace
    double F = 0;     // search width factor
    double G = 0;     // handed to the engine, without effect there
    double H = 0;     // CubeFactor
    double I = 0;     // PruneMargin
    std::uint8_t GaugeFlag = 0;
    std::uint8_t Level = 0;
    std::array<std::uint8_t, 2> Spare76{};
    std::array<std::uint8_t, 9> Spare79{};

    bool operator==(const PlayerProfile&) const = default;
};

inline constexpr std::size_t PlayerProfileSize = 88;
inline constexpr std::size_t ProfileNameMax = 20;
inline constexpr const char* DefaultProfileName = "Expert";

// The profile used for advice and whenever a side's profile cannot be found; start-up replaces it with
// the profiles file's "Expert" when there is one.
extern PlayerProfile DefaultProfile;
// The profile of each computer side (entries 1 and 2).
extern std::array<PlayerProfile, 3> SideProfiles;

namespace core {

// The built-in "Expert" profile, the start value of DefaultProfile.
const PlayerProfile& builtInDefaultProfile();

// One record of exactly PlayerProfileSize bytes.
PlayerProfile decodeProfileRecord(std::string_view record);
// The record of a profile, its name scrambled from start offset `start` (0..9).
std::string encodeProfileRecord(const PlayerProfile& profile, int start);

// The first complete record of the file whose name equals `name` exactly; an incomplete last record
// is not looked at.
std::optional<PlayerProfile> findProfile(std::string_view file, std::string_view name);

} // namespace core
