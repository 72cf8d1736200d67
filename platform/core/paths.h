// Where the program's files live on Linux: the program's own folder, the
// per-user configuration, data and runtime folders, and one private
// temporary folder per process.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// Folder of the running executable, ending with '/'; computed once. Empty
// when /proc/self/exe cannot be read.
const std::string& ProgramFolder();

// Full path of the running executable (empty when unknown).
const std::string& ProgramPath();

// Per-user folders without a trailing '/': $XDG_CONFIG_HOME or ~/.config,
// $XDG_DATA_HOME or ~/.local/share, $XDG_CACHE_HOME or ~/.cache,
// $XDG_RUNTIME_DIR or the config folder. Relative XDG values are ignored, as
// the XDG rules require.
std::string ConfigFolder();
std::string DataFolder();
std::string CacheFolder();
std::string RuntimeFolder();

// Creates path and every missing folder above it with the given mode.
// True when path is a folder in the end.
bool CreateFolders(const std::string& path, mode_t mode);

// CreateFolders with mode 0700, and path itself set to 0700 when it existed
// with another mode: a folder for the user's private files.
bool CreatePrivateFolders(const std::string& path);

// The process's private temporary folder (mode 0700, under $TMPDIR or /tmp),
// created on the first call and removed when the process exits normally; out
// has no trailing '/'. False when it cannot be created.
bool PrivateTempFolder(std::string& out);

// Removes the private temporary folder and everything in it; the next
// PrivateTempFolder call makes a new one.
void RemovePrivateTempFolder();

// Removes the user's private temporary folders whose owner process has ended
// (a killed program's); folders of running processes stay.
void RemoveStaleTempFolders();

// Creates the file name (a plain name, no '/') in the private temporary
// folder exclusively, mode 0600. Returns the open descriptor and its path,
// or -1 when the name is not plain, the file exists or creation fails.
int CreatePrivateTempFile(std::string_view name, std::string& path);

}  // namespace platform
