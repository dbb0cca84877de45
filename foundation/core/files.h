#pragma once

// File access shared by every layer: whole-file reads, atomic replacement, the case-insensitive lookup
// of data file names, and the one gate through which outside names become paths.

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readFile(const std::string& path);

// Replaces `path` with `contents`: written to a temporary sibling, flushed to disk, then renamed over
// the original, so a crash leaves either the old file or the new one, never half of one. `mode` is
// the new file's permission bits: by default only the user's, as for everything in the local data
// folder; the generated read-only data is written for everyone.
inline constexpr unsigned PrivateFileMode = 0600;
inline constexpr unsigned PublicFileMode = 0644;
bool writeFileAtomic(const std::string& path, std::string_view contents, unsigned mode = PrivateFileMode);

// The data files' names are spelt in more than one case by their users, and Linux names are case
// sensitive: each component of `path` that does not exist as written is looked up ignoring ASCII case
// in its parent folder. Returns the path as found, or `path` unchanged when no such entry exists (so a
// file about to be created keeps the spelling it was given). Backslashes are taken as separators.
std::string resolveCase(const std::string& path);

bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);

// Creates the folder and its missing parents, each readable by the user only (the folders the program
// makes hold the user's settings, games and keys); true when it exists afterwards.
bool ensureDirectory(const std::string& path);

// `folder` with one trailing '/' (a backslash counts as a separator too and is turned into '/').
std::string withTrailingSlash(std::string folder);

// A file name taken from the server or the user, made into a path below `folder`; nothing when the
// name is empty, holds a path separator, a control byte, or is "." or "..".
std::optional<std::string> safeDataPath(const std::string& folder, std::string_view name);

} // namespace core

// Copies one file; false when the source cannot be read or the destination cannot be written. The
// destination is replaced atomically, so a failed copy leaves the old one.
bool CopyDataFile(const std::string& Source, const std::string& Dest);
