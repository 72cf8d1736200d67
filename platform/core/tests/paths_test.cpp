/*
 * Checks the program and user folders, the private temporary folder through its whole life, the
 * creation of private folders and the tick count. PrivateTempFolder makes one folder per process,
 * CreatePrivateTempFile puts new files in it, and it goes on request or at normal exit; folders
 * left by ended processes are swept separately. The tests read HOME and the XDG variables from the
 * environment, so these must be set before the run.
 */
#include "platform/core/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/clock.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(Paths, ProgramAndUserFolders) {
  ASSERT_FALSE(ProgramFolder().empty());
  EXPECT_EQ(ProgramFolder().back(), '/');
  EXPECT_TRUE(fs::exists(ProgramFolder() + fs::path(ProgramPath()).filename().string()));
  EXPECT_EQ(ConfigFolder(), getenv("XDG_CONFIG_HOME"));
  EXPECT_EQ(DataFolder(), getenv("XDG_DATA_HOME"));
  EXPECT_EQ(CacheFolder(), getenv("XDG_CACHE_HOME"));
  // A relative path in the variable is ignored, and the default below HOME is used instead.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(DataFolder(), std::string(getenv("HOME")) + "/.local/share");
}

TEST(Paths, PrivateTempFolderIsPrivateAndFilesExclusive) {
  std::string folder;
  ASSERT_TRUE(PrivateTempFolder(folder));
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string again;
  PrivateTempFolder(again);
  // Later calls hand back the folder already made, so all temporary files of a process share it.
  EXPECT_EQ(again, folder);

  std::string path;
  const int fd = CreatePrivateTempFile("a.bmp", path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, folder + "/a.bmp");
  EXPECT_EQ(CreatePrivateTempFile("a.bmp", path), -1);  // exists
  // The link points at nothing: an open that followed it would create the target outside the
  // private folder.
  fs::create_symlink("/nonexistent-target", folder + "/link");
  EXPECT_EQ(CreatePrivateTempFile("link", path), -1);
  EXPECT_FALSE(fs::exists("/nonexistent-target"));
  // Names that are empty, mean a folder or hold a slash are refused, so a file cannot land outside
  // the folder.
  for (const char* bad : {"", ".", "..", "../x", "a/b"})
    EXPECT_EQ(CreatePrivateTempFile(bad, path), -1) << bad;

  RemovePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
}

// A program, a test or a tool that ends normally leaves no temporary folder.
TEST(Paths, PrivateTempFolderGoesWhenTheProcessEnds) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string folder;
    if (!PrivateTempFolder(folder)) _exit(1);
    if (write(pipeEnds[1], folder.data(), folder.size()) != static_cast<ssize_t>(folder.size()))
      _exit(1);
    // std::exit runs the exit handlers and static destructors that _exit skips, and the removal of
    // the folder depends on such a normal end.
    std::exit(0);
  }
  // With the parent's copy of the write end closed, read returns end of file if the child fails
  // before writing; otherwise it would wait for ever.
  close(pipeEnds[1]);
  char buffer[4096];
  const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
  close(pipeEnds[0]);
  int status = 0;
  // The child may still be cleaning up when its folder name arrives, so the folder is looked for
  // only after the child has ended.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(n, 0);
  EXPECT_FALSE(fs::exists(std::string(buffer, static_cast<size_t>(n))));
}

TEST(Paths, StaleTempFoldersOfEndedProcessesGo) {
  const std::string base = std::string(getenv("HOME")) + "/tmp";
  const std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", base.c_str(), 1);
  // Above the largest process id the kernel hands out: that owner has surely ended.
  const std::string ended = base + "/tarnview-4194305-";
  const std::string mine = base + "/tarnview-" + std::to_string(getpid()) + "-a";
  const std::string target = base + "/kept";
  // Apart from the first, these must stay: this process and process 1 are running, "test" and "a"
  // stand where a process number belongs, and the last has no matching name.
  for (const std::string& folder : {ended + "a/inner", mine, base + "/tarnview-1-a",
                                    base + "/tarnview-test-a", base + "/tarnview-a", target})
    fs::create_directories(folder);
  std::ofstream(ended + "file") << "x";
  fs::create_directory_symlink(target, ended + "link");
  std::ofstream(target + "/x") << "x";

  RemoveStaleTempFolders();
  EXPECT_FALSE(fs::exists(ended + "a"));
  // symlink_status looks at the link itself. The file and the link carry the ended process's
  // prefix but are no folders, so they stay, and the link's target keeps its contents.
  for (const std::string& kept :
       {mine, base + "/tarnview-1-a", base + "/tarnview-test-a", base + "/tarnview-a",
        ended + "file", ended + "link", target + "/x"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
  if (saved.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", saved.c_str(), 1);
}

TEST(Paths, PrivateFoldersAreTheUsersAlone) {
  const std::string folder = std::string(getenv("HOME")) + "/private/inner/";
  ASSERT_TRUE(CreatePrivateFolders(folder));
  // Loosens the existing folder, so that the second call has to tighten its mode and not merely
  // find it there.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_TRUE(CreatePrivateFolders(folder));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Paths, CreateFoldersMakesEveryLevel) {
  const std::string root = std::string(getenv("HOME")) + "/a/b/c/";
  EXPECT_TRUE(CreateFolders(root, 0700));
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_TRUE(CreateFolders(root, 0700));
}

TEST(Clock, TickCountAdvancesInMilliseconds) {
  const uint32_t start = GetTickCount();
  usleep(20000);
  // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 14 gives 20. The
  // upper bound below would catch a count in microseconds, about 20000 here.
  const uint32_t elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 5000u);
}
