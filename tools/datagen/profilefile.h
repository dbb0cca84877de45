#pragma once

// The computer-player profiles file shipped with the program: the "Expert" profile with the built-in
// default values, which the start-up loads and every computer side without a profile of its own uses.

#include <string>

namespace datagen {

std::string buildProfilesFile();

} // namespace datagen
