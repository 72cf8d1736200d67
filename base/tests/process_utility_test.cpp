/*
 * Checks process lookup, named locks, program launching and GUID text against the live system,
 * with the test binary itself as the process to find. Launching is judged by the file the child
 * leaves in the HOME directory, so HOME must be set and writable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "base/utility.h"
#include "platform/core/paths.h"

namespace fs = std::filesystem;

TEST(Processes, FindsItselfThroughProc) {
  pid_t found = 0;
  const std::string name = fs::path(platform::ProgramPath()).filename().string();
  ASSERT_TRUE(FindProcessByName(name, found));
  std::string path;
  ASSERT_TRUE(GetProcessFilePath(found, path));
  EXPECT_EQ(fs::path(path).filename(), name);
  EXPECT_TRUE(GetProcessFilePath(getpid(), path));
  EXPECT_EQ(path, platform::ProgramPath());
  EXPECT_FALSE(FindProcessByName("no-such-program-here", found));

  // The year is preset to 7 so that the zero check proves the call overwrites it.
  SYSTEMTIME up{};
  up.wYear = 7;
  ASSERT_TRUE(GetProcessUpTime(getpid(), up));
  EXPECT_EQ(up.wYear, 0);
  EXPECT_EQ(up.wDay, 0);
  EXPECT_EQ(up.wHour, 0);
}

TEST(Processes, DangerousOperationsAreNoOps) {
  EXPECT_FALSE(EnableDebugPrivilege());
  EXPECT_FALSE(KillProcess(getpid()));
  EXPECT_FALSE(KillProcessesByPath(platform::ProgramPath()));
}

TEST(Processes, SingleMutexIsExclusive) {
  const int first = CreateSingleMutex("player");
  ASSERT_GE(first, 0);
  EXPECT_EQ(CreateSingleMutex("player"), -1);
  const int other = CreateSingleMutex("other");
  EXPECT_GE(other, 0);
  // Closing the descriptor frees the name: "player" gives -1 while first is open and a new
  // descriptor afterwards.
  close(first);
  const int again = CreateSingleMutex("player");
  EXPECT_GE(again, 0);
  close(again);
  close(other);
  EXPECT_EQ(CreateSingleMutex("../escape"), -1);
  EXPECT_EQ(CreateSingleMutex(""), -1);
}

TEST(Processes, RunProgramPassesArgumentsWithoutAShell) {
  // A shell would split this at the semicolon and write a file x; passed literally, it names one
  // file.
  const std::string odd = std::string(getenv("HOME")) + "/made; echo $(id) > x";
  ASSERT_TRUE(RunProgram("/usr/bin/touch", {odd}));
  // Gives the child about 5 seconds (500 polls of 10 ms), ending as soon as the file exists.
  for (int i = 0; i < 500 && !fs::exists(odd); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_FALSE(fs::exists("x"));
  EXPECT_FALSE(RunProgram("/no/such/program", {}));
}

TEST(Guid, UpperHexAndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string guid;
    ASSERT_TRUE(NewGuidText(guid));
    ASSERT_EQ(guid.size(), 32u);
    EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Character 12 is the high half of byte 6, which holds the version digit.
    EXPECT_EQ(guid[12], '4');
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 100u);
}
