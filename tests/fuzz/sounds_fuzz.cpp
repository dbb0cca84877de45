// The sounds file as the program loads it, each of its images taken apart as a WAVE file.
#include "fuzzsupport.h"

#include "foundation/sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::resetState();
    fuzzsupport::writeScratchFile("DATA/SOUND.DAT", data, size);
    LoadSounds();
    FreeSounds();
    return 0;
}
