#pragma once

// What the fuzz targets share: the Qt application some of them need, a scratch folder in which a
// target puts its input where the program looks for the file, and the process-wide state reset before
// each input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// A QApplication on the offscreen platform, made on the first call.
void startApplication();

// A folder of this process below the system's temporary folder, ending in '/', with an empty DATA/
// below it; made on the first call and removed when the process ends.
const std::string& scratchDir();

// The state block and the engine back at their start values, with the program's folder (AppDir) and the
// local data folder (LocalDir) both at the scratch folder.
void resetState();

// Writes the bytes to `relative` below the scratch folder.
void writeScratchFile(const std::string& relative, const std::uint8_t* data, std::size_t size);

// A file of the build's generated DATA/ (for a target that needs a sound companion of its input),
// or nothing when it is not there.
std::string builtDataFile(const std::string& name);

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzzsupport
