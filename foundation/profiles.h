#pragma once

// The computer-player profiles of the local data folder's DATA/Players.dat, and their hand-over to the
// engine. The profile type, DefaultProfile and SideProfiles are in foundation/core/playerprofile.h.

#include "engine/computer.h"
#include "foundation/core/playerprofile.h"

#include <string>

// Fills Profile with the file's first profile named Name (compared exactly), or else with
// DefaultProfile (which keeps its values when it is Profile itself). Always true.
bool LoadPlayerProfile(const std::string& Name, PlayerProfile& Profile);

// Hands the profile to the engine and points its progress callback at the thinking gauge when the
// profile asks for the gauge, else at none.
void ApplyPlayerProfile(const PlayerProfile& Profile);

namespace foundation {

std::string profilesFilePath();

// The thinking gauge's painter; the main window installs it.
void installThinkingGauge(EngineProgressProc painter);

} // namespace foundation
