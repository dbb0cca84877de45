#include "foundation/texts.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "foundation/core/textrecords.h"
#include "platform/screen.h"

#include <QString>

#include <cstdio>

namespace {

constexpr const char* NoTextTableMessage =
    "Les fichiers de textes (DATA/String*.DAT) manquent. / The text files (DATA/String*.DAT) are missing.";

} // namespace

std::string EmptyListText;
std::array<std::string, 4> ResultKindNames;

namespace foundation {

std::string textFilePath(std::uint8_t Lang) {
    const char* name = Lang == 1 ? "String.DAT" : Lang == 3 ? "StringSP.DAT" : "StringUS.DAT";
    return core::resolveCase(AppDir + "DATA/" + name);
}

} // namespace foundation

void LoadTexts(std::uint8_t Lang) {
    TextTable = {};
    // Read only: the program may run from a read-only medium.
    const auto file = core::readFile(foundation::textFilePath(Lang));
    if (file) {
        const auto records = core::readTextRecords(*file, TextCount);
        for (std::size_t i = 0; i < records.size(); ++i)
            TextTable[i + 1] = core::decodeTextRecord(records[i]);
    }
    for (std::size_t kind = 1; kind <= 3; ++kind)
        ResultKindNames[kind] = TextTable[256 + kind];
}

void LoadLanguage() {
    // A language whose file is missing falls back to English as a missing French file does, rather
    // than running with empty texts.
    if (core::fileExists(foundation::textFilePath(1)) &&
        core::fileExists(foundation::textFilePath(Language))) {
        LoadTexts(Language);
    } else {
        Language = 2;
        if (!core::fileExists(foundation::textFilePath(2))) {
            // No text of the table can say it: a short message of its own, in both languages.
            std::fprintf(stderr, "brevalune: %s\n", NoTextTableMessage);
            platform::ShowPlatformMessage(QString::fromLatin1(NoTextTableMessage),
                                          QStringLiteral("Brevalune"));
            platform::Halt(1);
        }
        LoadTexts(2);
    }
    EmptyListText = TextTable[186];
}
