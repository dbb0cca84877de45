// The computer-player profiles file: the profile the program looks up by name, handed to the engine,
// which then plays a roll with it (the parameters steer the search, so odd values must not break it).
#include "fuzzsupport.h"

#include "engine/board.h"
#include "engine/computer.h"
#include "foundation/core/playerprofile.h"
#include "foundation/profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::resetState();
    fuzzsupport::writeScratchFile("DATA/Players.dat", data, size);
    PlayerProfile profile;
    LoadPlayerProfile(DefaultProfileName, profile);
    ApplyPlayerProfile(profile);
    const std::uint8_t roll = size == 0 ? 0 : data[size - 1];
    std::uint8_t from[4] = {};
    std::uint8_t stepDie[2] = {};
    ChooseMove(StartCheckerTable(), 1, 1 + roll % 6, 1 + roll / 6 % 6, from[0], from[1], from[2], from[3],
               stepDie[0], stepDie[1]);
    return 0;
}
