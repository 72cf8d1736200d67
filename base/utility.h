// Folder, file, time, process and text helpers of the base library.
//
// Paths are UTF-8 with '/' between folders. A path that would not fit the
// 260-byte buffers of the module interfaces (MAX_PATH, with its NUL) is
// refused with a message on stderr, never truncated.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/win_types.h"

// --- Folders and files ------------------------------------------------------

// True when path fits a MAX_PATH buffer; otherwise reports it on stderr.
bool FitsPathBuffer(const std::string& path);

// Folder of the running executable, ending with '/'; computed once. Every
// module of the process gets the program's folder, not its own. Empty when
// it cannot be found or does not fit.
const std::string& GetModuleFolder();

// GetModuleFolder without its last folder, ending with '/'; computed once.
const std::string& GetParentFolder();

// GetModuleFolder followed by the file name of the module that holds
// addressInModule, with the text from its last '.' replaced by ".ini"
// (".ini" is appended to a name without a dot). False when the module is
// unknown or the path does not fit.
bool GetModuleIniPath(const void* addressInModule, std::string& out);

// The user's application-data folder: the per-user configuration folder
// ($XDG_CONFIG_HOME or ~/.config), without a trailing '/', not created.
bool GetAppDataFolder(std::string& out);

// True when path exists. Otherwise, when path holds a '/', creates the part
// before the last '/' first and then path itself, and returns false even
// when the folder was created: callers ignore the result. A path without a
// '/' is not created.
bool CreateFolderTree(const std::string& path);

bool FileExists(const std::string& path);

// Deletes the files of folder, then its sub-folders one by one, passing over
// entries whose name begins with '.', then the folder itself. Links are
// removed, never followed. False when the folder cannot be listed or
// removed.
bool DeleteFolderTree(const std::string& folder);

// Copies every file of source into destination (overwriting) and recurses
// into its sub-folders; links to folders are passed over. False when the
// source cannot be listed.
bool CopyFolderTree(const std::string& destination, const std::string& source);

// Creates or empties the file.
bool CreateEmptyFile(const std::string& path);

// Creates the file anew with the given length.
bool SetFileLength(const std::string& path, int64_t length);

// True when path can be found.
bool GetFileWriteTime(const std::string& path);

// Executables carry no version resource here: out is emptied, false.
bool GetFileVersionText(const std::string& file, std::string& out);
bool GetOwnFileVersion(std::string& out);

// Makes path (ending with '/') a writable folder: keeps it when it is not
// empty, can be created and takes a probe file; otherwise path becomes
// <per-user data folder>/<name>/ and is created. True when the final path
// exists. The Windows fallback was the root of a given drive letter; Linux
// has no drive letters and a user may not write at '/', so the fallback is
// a folder the user owns.
bool MakeWritableFolder(const std::string& name, std::string& path);

// --- Time -------------------------------------------------------------------

// True when intervalMs have passed since startTick (platform::GetTickCount);
// across the counter's wrap the elapsed time counts one tick less.
bool IsTickElapsed(uint32_t startTick, uint32_t intervalMs);

// True when now < start or now - start >= interval.
bool IsTickElapsedAt(uint32_t startTick, uint32_t nowTick, uint32_t intervalMs);

// Seconds since 1970-01-01 00:00:00 of the calendar fields (milliseconds and
// day of week ignored); 64-bit so that dates after 2038 keep their order.
int64_t SystemTimeToSeconds(const SYSTEMTIME& time);

// 1, -1 or 0 as a is later than, earlier than or in the same second as b.
int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b);

// out = in moved by seconds (milliseconds kept, day of week recomputed).
// When in is not a valid date-time of the years 1601 to 30827, or the result
// would leave them, out is a copy of in.
SYSTEMTIME& AddSecondsToSystemTime(SYSTEMTIME& out, const SYSTEMTIME& in, int seconds);

// a - b in whole seconds, the magnitude truncated toward zero, clamped to
// the int range.
int SystemTimeDiffSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b);

// --- Texts ------------------------------------------------------------------

// Formats at most 511 characters and writes them with a line break to
// stderr, only when TARNVIEW_DEBUG_TRACE is set in the environment.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "[yyyy-mm-dd hh:mm:ss.mmm] " of the local time, the formatted text (at most
// 512 characters) and a line break to stdout.
void ConsoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Length of a NUL-terminated text; 0 for null.
size_t StringLength(const char* text);

// True when every character is a decimal digit; an empty text gives true,
// a null one false.
bool IsAllDigits(const char* text);

// Appends the pieces of text between separators to out; n separators give
// n + 1 pieces, empty pieces included.
void SplitString(const std::string& text, char separator, std::vector<std::string>& out);

// A new random GUID as 32 upper-case hexadecimal digits.
bool NewGuidText(std::string& out);

// --- Processes --------------------------------------------------------------

// True when at least two running processes have this executable's file name
// (without regard to case).
bool IsOtherInstanceRunning();

// Up to two rounds: false as soon as no other instance runs, else waits one
// second; true when both rounds still saw one.
bool WaitForOtherInstance();

// Takes the named single-instance lock: an exclusive flock on
// "<runtime folder>/tarnview-<name>.lock" (mode 0600, links refused). Returns
// the descriptor that holds it (close it to release), or -1 when another
// process holds it, the name is not a plain file name, or it cannot be made.
int CreateSingleMutex(const std::string& name);

// Finds a running process by executable file name (without regard to case).
bool FindProcessByName(const std::string& executableName, pid_t& outId);

// Full path of a process's executable.
bool GetProcessFilePath(pid_t id, std::string& out);

// Time since the process started: days, hours, minutes and seconds in the
// wDay, wHour, wMinute and wSecond fields, the rest 0.
bool GetProcessUpTime(pid_t id, SYSTEMTIME& out);

// Raising privileges and ending other processes are not offered: these
// report failure and do nothing.
bool EnableDebugPrivilege();
bool KillProcess(pid_t id);
bool KillProcessesByPath(const std::string& path);

// Starts application with the given arguments (argv[1] on), without a shell;
// the child inherits the descriptors not marked close-on-exec and is reaped
// in the background. True when it started.
bool RunProgram(const std::string& application, const std::vector<std::string>& arguments);

// Starts the running executable again, without arguments.
bool StartOwnExecutable();
