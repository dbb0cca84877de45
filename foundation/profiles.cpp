/*
 * Looks up a computer player by name in the profile file and hands a profile to the engine. The
 * gauge painter has to be installed before a profile is applied, because ApplyPlayerProfile passes
 * on the pointer it finds at that moment.
 */
#include "foundation/profiles.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/localdir.h"

namespace {
EngineProgressProc ThinkingGauge = nullptr;
}

namespace foundation {

std::string profilesFilePath() {
    return core::resolveCase(LocalDir + "DATA/" + ProfilesFileName);
}

void installThinkingGauge(EngineProgressProc painter) {
    ThinkingGauge = painter;
}

} // namespace foundation

bool LoadPlayerProfile(const std::string& Name, PlayerProfile& Profile) {
    const auto file = core::readFile(foundation::profilesFilePath());
    // An unreadable file and an unknown name take the same fallback.
    if (auto found = file ? core::findProfile(*file, Name) : std::nullopt) {
        Profile = std::move(*found);
    } else if (&Profile != &DefaultProfile) {
        Profile = DefaultProfile;
    }
    return true;
}

void ApplyPlayerProfile(const PlayerProfile& Profile) {
    engine::setComputerParamsOf(Profile);
    EngineProgress = Profile.GaugeFlag != 0 ? ThinkingGauge : nullptr;
}
