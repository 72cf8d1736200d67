/*
 * Exercises a typed key store through its own calls and, where the stored form matters, through
 * the profile file behind it. Values are set under a hive, a key and a name and must come back
 * through the getter of the same type. HivePath names the file of a hive, which lets a test check
 * its mode or plant raw lines beside the store's own. Tests after the first give the store a
 * folder of their own, so their values do not mix.
 */
#include "platform/core/key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/profile_file.h"

using namespace platform;

TEST(KeyStore, OddNamesAndValuesRoundTrip) {
  KeyStore store;
  const std::string key = "Software\\Maker\\[odd]=key; %";
  // Several of these names could not stand as a plain profile key: ProfileFile::Set refuses '=', a
  // leading '[' or ';', line breaks and NUL, and reading trims blanks and quotes. The last one
  // passes its length, 6, because a string built from the bare literal would end at the NUL.
  const std::string names[] = {"",
                               "plain",
                               "a=b",
                               "[x]",
                               ";lead",
                               "50%",
                               " blank ",
                               "tab\tin",
                               "\"q\"",
                               "@",
                               "line\nbreak",
                               "caf\xC3\xA9",
                               std::string("nul\0in", 6)};
  for (const std::string& name : names)
    ASSERT_TRUE(store.SetString(Hive::kCurrentUser, key, name, "v:" + name)) << name;
  ASSERT_TRUE(store.SetString(Hive::kCurrentUser, key, "empty", ""));
  ASSERT_TRUE(store.SetString(Hive::kCurrentUser, key, "spaced", "  \"x\"  "));
  for (const std::string& name : names) {
    std::string value;
    ASSERT_TRUE(store.GetString(Hive::kCurrentUser, key, name, value)) << name;
    EXPECT_EQ(value, "v:" + name);
  }
  // The starting text shows that an empty value is really written to the output, not just reported
  // as found.
  std::string value = "unchanged";
  EXPECT_TRUE(store.GetString(Hive::kCurrentUser, key, "empty", value));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(store.GetString(Hive::kCurrentUser, key, "spaced", value));
  EXPECT_EQ(value, "  \"x\"  ");

  std::vector<std::string> listed;
  // The key is given with other letter case and with a backslash at each end, and must still name
  // the same key. Names are expected in the order they were first set.
  ASSERT_TRUE(
      store.ListValueNames(Hive::kCurrentUser, "\\software\\MAKER\\[odd]=key; %\\", listed));
  std::vector<std::string> expected(std::begin(names), std::end(names));
  expected.push_back("empty");
  expected.push_back("spaced");
  EXPECT_EQ(listed, expected);

  struct stat st {};
  ASSERT_EQ(stat(store.HivePath(Hive::kCurrentUser).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(KeyStore, TypesHivesAndDeletion) {
  KeyStore store(std::string(getenv("HOME")) + "/store");
  uint32_t number = 0;
  std::string text;
  EXPECT_FALSE(store.GetDword(Hive::kLocalMachine, "K", "n", number));  // nothing yet
  // The largest 32-bit value, which a signed int could not hold.
  ASSERT_TRUE(store.SetDword(Hive::kLocalMachine, "K", "n", 4294967295u));
  ASSERT_TRUE(store.SetString(Hive::kLocalMachine, "K", "s", "12"));
  EXPECT_TRUE(store.GetDword(Hive::kLocalMachine, "k", "N", number));
  EXPECT_EQ(number, 4294967295u);
  EXPECT_FALSE(store.GetDword(Hive::kLocalMachine, "K", "s", number));  // wrong type
  EXPECT_FALSE(store.GetString(Hive::kLocalMachine, "K", "n", text));
  // The same key and name in another hive are separate values.
  EXPECT_FALSE(store.GetDword(Hive::kCurrentUser, "K", "n", number));  // other hive

  EXPECT_TRUE(store.DeleteValue(Hive::kLocalMachine, "K", "n"));
  EXPECT_FALSE(store.GetDword(Hive::kLocalMachine, "K", "n", number));
  EXPECT_TRUE(store.DeleteKey(Hive::kLocalMachine, "K"));
  std::vector<std::string> names;
  // The text value "s" was still in the key, so deleting the key has to take its remaining values
  // along, after which listing it fails.
  EXPECT_FALSE(store.ListValueNames(Hive::kLocalMachine, "K", names));
}

TEST(KeyStore, DamagedDataReadsAsMissing) {
  KeyStore store(std::string(getenv("HOME")) + "/damaged");
  ASSERT_TRUE(store.SetDword(Hive::kCurrentUser, "K", "good", 1));
  const std::string path = store.HivePath(Hive::kCurrentUser);
  // These texts go in through the profile layer, since the store's setters would not produce them:
  // trailing text after a number, a number one above the 32-bit maximum (4294967296 would wrap to
  // 0), an escape cut short, and no type mark.
  ASSERT_TRUE(WriteProfileString(path, "K", "bad", "d:12x"));
  ASSERT_TRUE(WriteProfileString(path, "K", "big", "d:4294967296"));
  ASSERT_TRUE(WriteProfileString(path, "K", "escape", "s:%4"));
  ASSERT_TRUE(WriteProfileString(path, "K", "untyped", "hello"));
  uint32_t number = 0;
  std::string text;
  EXPECT_FALSE(store.GetDword(Hive::kCurrentUser, "K", "bad", number));
  EXPECT_FALSE(store.GetDword(Hive::kCurrentUser, "K", "big", number));
  EXPECT_FALSE(store.GetString(Hive::kCurrentUser, "K", "escape", text));
  EXPECT_FALSE(store.GetString(Hive::kCurrentUser, "K", "untyped", text));
  // Damage to its neighbours must not make a good value unreadable.
  EXPECT_TRUE(store.GetDword(Hive::kCurrentUser, "K", "good", number));
}

// An older store whose file or folder others could read is made private at
// the next write.
TEST(KeyStore, WritesMakeTheStorePrivate) {
  const std::string folder = std::string(getenv("HOME")) + "/loose";
  KeyStore store(folder);
  ASSERT_TRUE(store.SetDword(Hive::kLocalMachine, "K", "one", 1));
  const std::string path = store.HivePath(Hive::kLocalMachine);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_TRUE(store.SetString(Hive::kLocalMachine, "K", "two", "2"));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // A save that kept the old mode, as ProfileFile::Save does by default, would leave 0644 here.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(KeyStore, ListStringsGivesTheTextValuesInOneRead) {
  KeyStore store(std::string(getenv("HOME")) + "/strings");
  ASSERT_TRUE(store.SetString(Hive::kLocalMachine, "K", "b=name", "x;y"));
  ASSERT_TRUE(store.SetDword(Hive::kLocalMachine, "K", "number", 7));
  ASSERT_TRUE(store.SetString(Hive::kLocalMachine, "K", "a", ""));
  ASSERT_TRUE(WriteProfileString(store.HivePath(Hive::kLocalMachine), "K", "broken", "s:%4"));
  std::vector<std::pair<std::string, std::string>> values;
  ASSERT_TRUE(store.ListStrings(Hive::kLocalMachine, "K", values));
  // The number and the broken escape are skipped without failing the call, while the empty text
  // counts as a value. "b=name" comes before "a", so the order is that of writing, not of the
  // alphabet.
  EXPECT_EQ(values,
            (std::vector<std::pair<std::string, std::string>>{{"b=name", "x;y"}, {"a", ""}}));
  EXPECT_FALSE(store.ListStrings(Hive::kLocalMachine, "missing", values));
}
