/*
 * Checks wildcard matching with a table of names and patterns, then folder listing against real
 * files, folders and links made under HOME. ListFolder fills a vector the caller passes in, and
 * the listing test reuses one vector for all its calls, so each result also shows what became of
 * the previous entries.
 */
#include "platform/core/dir_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::DirEntry;
using platform::ListFolder;
using platform::MatchesPattern;

TEST(MatchesPattern, FatRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"README", "*.*", true},          // no dot, still matched by *.*
      {"a.b.c", "*.*", true},
      {"2012-05-06", "*-*-*", true},
      {"2012-05", "*-*-*", false},
      {"CH01-X.GREC", "*-*.grec", true},  // letters without regard to case
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"x.grec", "*.h264", false},
      {"", "*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
  };
  // The last row repeats stars before a letter the name lacks, which makes a matcher that retries
  // every star try very many splits before it fails.
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(ListFolder, SortsWithoutCaseAndMarksFoldersAndLinks) {
  const fs::path root = fs::path(getenv("HOME")) / "listing";
  fs::create_directories(root / "b-dir");
  fs::create_directories(root / "Real");
  std::ofstream(root / "C.txt") << "x";
  std::ofstream(root / "a.txt") << "x";
  fs::create_directory_symlink(root / "Real", root / "link");
  fs::create_symlink(root / "missing", root / "dangling");

  std::vector<DirEntry> entries;
  ASSERT_TRUE(ListFolder(root.string() + "/", "*.*", entries));
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  // Byte order would put C.txt and Real first. The dangling link is left out, as its target does
  // not exist.
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b-dir", "C.txt", "link", "Real"}));
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_FALSE(entries[2].isDirectory);
  EXPECT_TRUE(entries[3].isDirectory && entries[3].isSymlink);
  EXPECT_FALSE(entries[4].isSymlink);

  ASSERT_TRUE(ListFolder(root.string(), "*.TXT", entries));
  EXPECT_EQ(entries.size(), 2u);
  // A failed listing must empty the vector, not leave the two entries of the call before.
  EXPECT_FALSE(ListFolder((root / "nope").string(), "*", entries));
  EXPECT_TRUE(entries.empty());
}
