// The data generator of the build: makes the program's read-only data files of DATA/ from the sources
// in data/. Each command writes one file, atomically, and only when its sources are sound; a problem
// is reported as "file:line: message" and fails the build.
//
//   brevalune-datagen texts <source.txt> <out>          a text table
//   brevalune-datagen archive <folder> <out>            a translation archive (a missing folder: empty)
//   brevalune-datagen profiles <out>                    the computer-player profiles
//   brevalune-datagen sounds <out>                      the sounds

#include "foundation/core/files.h"
#include "tools/datagen/archives.h"
#include "tools/datagen/profilefile.h"
#include "tools/datagen/soundsynth.h"
#include "tools/datagen/textfiles.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>

namespace {

int usage() {
    std::cerr << "usage: brevalune-datagen texts <source> <out> | archive <folder> <out> | profiles <out> | "
                 "sounds <out>\n";
    return 2;
}

int write(const std::string& path, const std::variant<std::string, datagen::SourceError>& result) {
    if (const auto* error = std::get_if<datagen::SourceError>(&result)) {
        std::cerr << error->message << "\n";
        return 1;
    }
    if (!core::writeFileAtomic(path, std::get<std::string>(result), core::PublicFileMode)) {
        std::cerr << path << ": cannot be written\n";
        return 1;
    }
    return 0;
}

std::variant<std::string, datagen::SourceError> archiveOf(const std::string& folder) {
    std::vector<datagen::EntrySource> entries;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (!item.is_regular_file()) continue;
        const auto text = core::readFile(item.path().string());
        if (!text) return datagen::SourceError{item.path().string() + ": cannot be read"};
        entries.push_back({item.path().filename().string(), *text});
    }
    if (error && std::filesystem::exists(folder)) return datagen::SourceError{folder + ": cannot be read"};
    return datagen::buildArchive(std::move(entries), folder);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "texts") {
        const auto source = core::readFile(args[1]);
        if (!source) {
            std::cerr << args[1] << ": cannot be read\n";
            return 1;
        }
        return write(args[2], datagen::buildTextFile(*source, args[1]));
    }
    if (args.size() == 3 && args[0] == "archive") return write(args[2], archiveOf(args[1]));
    if (args.size() == 2 && args[0] == "profiles") return write(args[1], datagen::buildProfilesFile());
    if (args.size() == 2 && args[0] == "sounds") return write(args[1], datagen::buildSoundFile());
    return usage();
}
