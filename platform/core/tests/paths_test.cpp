#include "platform/core/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
  EXPECT_EQ(again, folder);

  std::string path;
  const int fd = CreatePrivateTempFile("a.bmp", path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, folder + "/a.bmp");
  EXPECT_EQ(CreatePrivateTempFile("a.bmp", path), -1);  // exists
  fs::create_symlink("/nonexistent-target", folder + "/link");
  EXPECT_EQ(CreatePrivateTempFile("link", path), -1);
  EXPECT_FALSE(fs::exists("/nonexistent-target"));
  for (const char* bad : {"", ".", "..", "../x", "a/b"})
    EXPECT_EQ(CreatePrivateTempFile(bad, path), -1) << bad;

  RemovePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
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
  const uint32_t elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 5000u);
}
