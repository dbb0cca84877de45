/*
 * Gives a fuzz target its own folder and a fresh global state. resetState points AppDir and
 * LocalDir at the folder, so input stored by writeScratchFile is found under the program's usual
 * relative paths. The folder is made on first use and removed at exit, and a failure to make it or
 * to write a file aborts the run.
 */
#include "fuzzsupport.h"

#include "foundation/core/files.h"
#include "foundation/core/globals.h"
#include "support/resetstate.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzsupport {

namespace {

std::string makeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevalune-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::filesystem::create_directory(pattern + "/DATA");
    return pattern + "/";
}

void removeScratchDir() {
    std::error_code error;
    // The error_code overload does not report a failed removal by throwing; an exception leaving
    // an exit handler would end in std::terminate.
    std::filesystem::remove_all(scratchDir(), error);
}

} // namespace

void startApplication() {
    // Never destroyed: the targets end through exit(), after the statics that Qt's teardown still uses.
    static QApplication* application = nullptr;
    if (application) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps a reference to argc and uses argv for its whole life, so both must
    // outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
}

const std::string& scratchDir() {
    // Never destroyed: the exit handler that removes the folder still needs its name.
    static const std::string* dir = [] {
        auto* made = new std::string(makeScratchDir());
        std::atexit(removeScratchDir);
        return made;
    }();
    return *dir;
}

void resetState() {
    testsupport::resetProcessState();
    AppDir = LocalDir = scratchDir();
}

void writeScratchFile(const std::string& relative, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(scratchDir() + relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open shows up here too, because writing to a failed stream leaves it failed.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", relative.c_str());
        std::abort();
    }
}

std::string builtDataFile(const std::string& name) {
    return core::readFile(std::string(BREVALUNE_BUILD_DIR) + "/DATA/" + name).value_or(std::string());
}

} // namespace fuzzsupport
