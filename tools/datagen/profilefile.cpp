/*
 * The file is one encoded record, taken straight from core's built-in defaults.
 */
#include "tools/datagen/profilefile.h"

#include "foundation/core/playerprofile.h"

namespace datagen {

std::string buildProfilesFile() {
    return core::encodeProfileRecord(core::builtInDefaultProfile(), 0);
}

} // namespace datagen
