// A text table file as the program loads it at start-up (LoadLanguage, for English).
#include "fuzzsupport.h"

#include "foundation/core/globals.h"
#include "foundation/core/texttable.h"
#include "foundation/texts.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::resetState();
    fuzzsupport::writeScratchFile("DATA/StringUS.DAT", data, size);
    Language = 2;
    LoadLanguage();
    // A record holds at most 255 bytes, so no text can be longer.
    for (const std::string& text : TextTable)
        if (text.size() > 255) std::abort();
    return 0;
}
