/*
 * Runs the folder and file helpers on real files below $HOME and checks both their results and
 * what is left on disk. HOME, XDG_CONFIG_HOME and XDG_DATA_HOME must be set, since their values
 * are turned into strings without a null check. The tests do not clean up after themselves, so a
 * run needs a fresh home: a left-over "one/two/three" would already fail the first check of
 * CreateFolderTree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/utility.h"

namespace fs = std::filesystem;

namespace {

std::string Home() { return getenv("HOME"); }

}  // namespace

TEST(ModuleFolder, ProgramFolderAndIniPath) {
  const std::string& folder = GetModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::exists(folder));
  // The first parent_path only removes the trailing slash and the second removes the last name:
  // "/a/b/" becomes "/a/b", then "/a".
  EXPECT_EQ(GetParentFolder(), fs::path(folder).parent_path().parent_path().string() + "/");
  std::string ini;
  ASSERT_TRUE(GetModuleIniPath(reinterpret_cast<const void*>(&GetModuleFolder), ini));
  EXPECT_EQ(ini, folder + "base_tests.ini");  // the test program has no dot: ".ini" appended
  // getpid belongs to the C library, yet the ini path is still expected in the program's folder.
  ASSERT_TRUE(GetModuleIniPath(reinterpret_cast<const void*>(&getpid), ini));
  EXPECT_EQ(ini, folder + "libc.so.ini");  // libc.so.6: the text from the last '.' replaced
  std::string appData;
  ASSERT_TRUE(GetAppDataFolder(appData));
  EXPECT_EQ(appData, getenv("XDG_CONFIG_HOME"));
}

TEST(CreateFolderTree, CreatesOutermostFirstAndReportsFalse) {
  const std::string path = Home() + "/one/two/three";
  // False although the folders are made: the result tells whether the path was there before.
  EXPECT_FALSE(CreateFolderTree(path));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(CreateFolderTree(path));  // exists now
  EXPECT_FALSE(CreateFolderTree("relative-without-slash"));
  EXPECT_FALSE(fs::exists("relative-without-slash"));
  // Too long for a MAX_PATH buffer: refused, nothing made.
  std::string deep = Home() + "/deep";
  while (deep.size() < MAX_PATH) deep += "/" + std::string(40, 'x');
  EXPECT_FALSE(CreateFolderTree(deep));
  // The length is checked before any parent is made, so even the short outermost folder must be
  // missing.
  EXPECT_FALSE(fs::exists(Home() + "/deep"));
}

TEST(FolderTree, CopyAndDeleteNeverFollowLinks) {
  const fs::path source = Home() + "/src", outside = Home() + "/outside";
  fs::create_directories(source / "sub" / "deeper");
  fs::create_directories(outside);
  std::ofstream(source / "a.txt") << "alpha";
  std::ofstream(source / "sub" / "deeper" / "b.txt") << "beta";
  std::ofstream(outside / "keep.txt") << "keep";
  fs::create_directory_symlink(outside, source / "link");
  // This link leads back to the folder being copied.
  fs::create_directory_symlink(source,
                               source / "sub" / "loop");  // copying must not recurse forever

  const fs::path copy = Home() + "/copy";
  ASSERT_TRUE(CopyFolderTree(copy.string(), source.string()));
  EXPECT_TRUE(fs::exists(copy / "a.txt"));
  EXPECT_TRUE(fs::exists(copy / "sub" / "deeper" / "b.txt"));
  // Links to folders are left out of the copy, neither followed nor recreated.
  EXPECT_FALSE(fs::exists(copy / "link"));
  EXPECT_FALSE(CopyFolderTree(Home() + "/copy2", Home() + "/missing"));

  EXPECT_TRUE(DeleteFolderTree(source.string()));
  EXPECT_FALSE(fs::exists(source));
  // Deleting the source removed the link itself; the folder it pointed to keeps its file.
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_FALSE(DeleteFolderTree(Home() + "/missing"));
}

TEST(Files, CreateSizeAndProbe) {
  const std::string path = Home() + "/file.bin";
  ASSERT_TRUE(SetFileLength(path, 5000));
  EXPECT_EQ(fs::file_size(path), 5000u);
  // The file still holds 5000 bytes here, so this also checks that existing content is dropped.
  ASSERT_TRUE(CreateEmptyFile(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(GetFileWriteTime(path));
  EXPECT_FALSE(GetFileWriteTime(Home() + "/none"));
  // Filled beforehand to show that the text is cleared even when the call fails.
  std::string version = "x";
  EXPECT_FALSE(GetOwnFileVersion(version));
  EXPECT_TRUE(version.empty());
}

TEST(MakeWritableFolder, KeepsWritablePathElseFallsBackPerUser) {
  std::string path = Home() + "/snap/shots/";
  ASSERT_TRUE(MakeWritableFolder("Snapshots", path));
  EXPECT_EQ(path, Home() + "/snap/shots/");
  EXPECT_TRUE(fs::is_empty(path));  // the probe is gone

  // An empty path skips the probe and goes straight to the per-user folder.
  std::string empty;
  ASSERT_TRUE(MakeWritableFolder("Snapshots", empty));
  EXPECT_EQ(empty, std::string(getenv("XDG_DATA_HOME")) + "/Snapshots/");
  EXPECT_TRUE(fs::is_directory(empty));

  std::string blocked = Home() + "/file-in-the-way/sub/";
  // A plain file where a parent folder is needed makes creation fail whatever rights the test runs
  // with.
  std::ofstream(Home() + "/file-in-the-way") << "x";
  ASSERT_TRUE(MakeWritableFolder("Snapshots", blocked));
  EXPECT_EQ(blocked, empty);
}
