// The settings file: read at start-up, written back at the end, and read again. The second reading
// must find what the first one did, or the program would drift from one session to the next.
#include "fuzzsupport.h"

#include "foundation/core/globals.h"
#include "foundation/core/inifile.h"
#include "foundation/settings.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::resetState();
    fuzzsupport::writeScratchFile("QUORVA.INI", data, size);
    LoadSettings();
    SaveSettings();
    const std::string saved = core::IniFile(foundation::settingsFilePath()).text();
    LoadSettings();
    SaveSettings();
    if (core::IniFile(foundation::settingsFilePath()).text() != saved) {
        std::fprintf(stderr, "the settings changed between two sessions\n");
        std::abort();
    }
    return 0;
}
