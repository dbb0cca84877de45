#include "foundation/core/playerprofile.h"

#include "foundation/core/bytes.h"
#include "foundation/core/cipher.h"
#include "foundation/core/real48.h"
#include "foundation/core/strings.h"

namespace {

// The nearest 6-byte real: the built-in profile holds what a profile record can hold, so it equals the
// same profile read from the file.
double stored(double value) {
    return core::roundToReal48(value);
}

PlayerProfile makeBuiltInDefault() {
    PlayerProfile p;
    p.Name = DefaultProfileName;
    p.A = stored(0.35);
    p.B = stored(0.19);
    p.C = stored(0.35);
    p.D = stored(0.29);
    p.E = stored(0.78);
    p.F = stored(0.52);
    // Kept as its exact bytes: a tiny value that the engine takes and does not use.
    p.G = core::fromReal48({0x16, 0x26, 0x07, 0x92, 0xB8, 0x00});
    p.H = stored(0.58);
    p.I = 1.0;
    return p;
}

// The reals in record order.
std::array<double*, 9> reals(PlayerProfile& p) {
    return {&p.A, &p.B, &p.C, &p.D, &p.E, &p.F, &p.G, &p.H, &p.I};
}

} // namespace

PlayerProfile DefaultProfile = core::builtInDefaultProfile();
std::array<PlayerProfile, 3> SideProfiles;

namespace core {

const PlayerProfile& builtInDefaultProfile() {
    static const PlayerProfile profile = makeBuiltInDefault();
    return profile;
}

PlayerProfile decodeProfileRecord(std::string_view record) {
    PlayerProfile p;
    ByteReader in(record.substr(0, PlayerProfileSize));
    std::string name;
    in.shortString(ProfileNameMax, name);
    p.Name = cutTo(unscramble(name, TextKey, false, 255), ProfileNameMax);
    for (double* value : reals(p)) {
        std::string raw;
        if (!in.bytes(6, raw)) break;
        Real48 bytes{};
        for (std::size_t i = 0; i < 6; ++i)
            bytes[i] = static_cast<std::uint8_t>(raw[i]);
        *value = fromReal48(bytes);
    }
    in.u8(p.GaugeFlag);
    for (std::uint8_t& b : p.Spare76)
        in.u8(b);
    in.u8(p.Level);
    for (std::uint8_t& b : p.Spare79)
        in.u8(b);
    return p;
}

std::string encodeProfileRecord(const PlayerProfile& profile, int start) {
    PlayerProfile p = profile;
    ByteWriter out;
    out.shortString(ProfileNameMax, scramble(cutTo(p.Name, ProfileNameMax), TextKey, start, false, 255));
    for (const double* value : reals(p))
        // Profile reals are small tunables, always inside the format's range.
        for (const std::uint8_t b : toReal48(*value).value_or(Real48{}))
            out.u8(b);
    out.u8(p.GaugeFlag);
    for (const std::uint8_t b : p.Spare76)
        out.u8(b);
    out.u8(p.Level);
    for (const std::uint8_t b : p.Spare79)
        out.u8(b);
    return out.data();
}

std::optional<PlayerProfile> findProfile(std::string_view file, std::string_view name) {
    for (std::size_t at = 0; at + PlayerProfileSize <= file.size(); at += PlayerProfileSize) {
        PlayerProfile p = decodeProfileRecord(file.substr(at, PlayerProfileSize));
        if (p.Name == name) return p;
    }
    return std::nullopt;
}

} // namespace core
