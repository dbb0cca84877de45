/*
 * Reads whole files, replaces them atomically, finds existing names whatever their ASCII case, and
 * creates folders. Paths go through resolveCase in the existence checks and in CopyDataFile, while
 * readFile and writeFileAtomic take the path exactly as given, so their callers resolve it first.
 * Failures come back as false or an empty optional, and the file system queries take an error_code
 * so that a missing or unreadable entry gives an answer instead of an exception.
 */
#include "foundation/core/files.h"

#include "foundation/core/strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace core {

namespace {

// write may accept only part of the data, so the view shrinks by what was taken until nothing is
// left: of 10 bytes with 4 accepted, the next call offers the last 6. A call interrupted by a
// signal before writing is simply repeated.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The folder's entry of a renamed file reaches the disk only when the folder itself is flushed; a
// folder that cannot be opened for it leaves the rename as the system keeps it.
void syncFolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// An empty file gives an empty string, which callers can tell from the empty optional of a failed
// read.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A folder opens like a file and fails only when read, which the stream reports by throwing.
    try {
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return contents;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

bool writeFileAtomic(const std::string& path, std::string_view contents, unsigned mode) {
    // The temporary stays in the target's folder because rename cannot cross file systems. The
    // process number keeps two running copies of the program from writing to the same temporary.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    // The contents are flushed before the rename; otherwise the new name could reach the disk
    // ahead of its data.
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when writing
    // failed, and rename is reached only when both succeeded.
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

std::string resolveCase(const std::string& path) {
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    std::error_code error;
    if (normal.empty() || fs::exists(normal, error)) return normal;

    fs::path resolved = normal.front() == '/' ? fs::path("/") : fs::path();
    for (const fs::path& component : fs::path(normal).relative_path()) {
        const fs::path exact = resolved / component;
        if (component.empty() || fs::exists(exact, error)) {
            resolved = exact;
            continue;
        }
        // A relative path starts with nothing resolved, so the current folder is listed, but the
        // result gets no "./" in front.
        const fs::path parent = resolved.empty() ? fs::path(".") : resolved;
        fs::path found;
        for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
            if (equalsIgnoringAsciiCase(it->path().filename().string(), component.string())) {
                found = resolved / it->path().filename();
                break;
            }
        }
        // One component without a match ends the search, and corrections already made to earlier
        // components are dropped with it.
        if (found.empty()) return normal;
        resolved = found;
    }
    std::string result = resolved.string();
    if (normal.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
    return result;
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(resolveCase(path), error);
}

bool directoryExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(resolveCase(path), error);
}

bool ensureDirectory(const std::string& path) {
    if (directoryExists(path)) return true;
    std::string normal = path;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    std::error_code error;
    if (normal.empty()) return false;
    fs::path made = normal.front() == '/' ? fs::path("/") : fs::path();
    for (const fs::path& component : fs::path(normal).relative_path()) {
        if (component.empty()) continue;
        made /= component;
        // A level that already exists is accepted and keeps its permissions. EEXIST also covers a
        // plain file of that name, which is why the result is checked once more at the end.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(normal, error);
}

// An empty folder comes back as "/", the root, so a caller meaning the current folder passes ".".
std::string withTrailingSlash(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::optional<std::string> safeDataPath(const std::string& folder, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // The cast matters where char is signed: an accented byte such as 0xE9 would be negative there
    // and be refused as a control byte.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == 127) return std::nullopt;
    return withTrailingSlash(folder) + std::string(name);
}

} // namespace core

bool CopyDataFile(const std::string& Source, const std::string& Dest) {
    const std::string source = core::resolveCase(Source);
    const std::string dest = core::resolveCase(Dest);
    std::error_code error;
    // Source and destination may be two spellings or links of one file; there is nothing to copy
    // then. A destination that does not exist yet is not equivalent and goes on to the copy.
    if (fs::equivalent(source, dest, error)) return true;
    const auto contents = core::readFile(source);
    // The copy gets the default private mode, whatever permissions the source has.
    return contents && core::writeFileAtomic(dest, *contents);
}
