// A theme's bitmap archive, checked as the program checks a theme before it switches to it: every
// record read as a bitmap and cut into the sprites the built description asks for.
#include "fuzzsupport.h"

#include "board/themechoice.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::startApplication();
    const std::string description = fuzzsupport::builtDataFile("1.dat");
    if (description.empty()) {
        std::fprintf(stderr, "the built DATA/1.dat is missing\n");
        std::abort();
    }
    fuzzsupport::writeScratchFile("DATA/1.dat", reinterpret_cast<const std::uint8_t*>(description.data()),
                                  description.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::resetState();
    fuzzsupport::writeScratchFile("DATA/B1.dat", data, size);
    CheckTheme('1');
    return 0;
}
