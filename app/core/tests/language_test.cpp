/*
 * Checks the shipped language files against the program's list of text numbers, then the way
 * CLanguage reads, caches and renames texts. The file tests open the real files and look for
 * missing, unused and untranslated texts. The fixture tests work on a scratch copy of the folders,
 * where they may change a file behind the object's back to tell a cached text from one read again.
 * Renamed texts go to a per-user copy, which a second object then reads.
 */
#include "app/core/language.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "app/core/language_text_ids.h"
#include "app/core/tests/shell_test_folders.h"
#include "platform/core/profile_file.h"

namespace {

TEST(LanguageFilesTest, EveryTextIdResolvesInEveryShippedLanguage) {
  const std::vector<int>& ids = LanguageTextIds();
  // The binary search below needs sorted numbers, and in a sorted list the next check finds every
  // duplicate as a pair of neighbours.
  ASSERT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  ASSERT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  const std::string folder = std::string(TARNVIEW_BIN_DIR) + "/Language/";
  for (const char* name : {"english", "chinese", "chinese_traditional", "Turkish"}) {
    const std::string path = folder + name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // The copies folder is set to one apart from the real user's, so a renamed text cannot hide a
    // gap in the shipped file.
    CLanguage language(std::string(TARNVIEW_BIN_DIR) + "/no-user-copies/");
    ASSERT_EQ(language.SetFile(path), 1);
    for (int id : ids) EXPECT_FALSE(language.GetText(id).empty()) << name << " lacks " << id;
    // Nothing in a file that the program never asks for.
    for (const std::string& key : platform::GetProfileKeyNames(path, "STRING"))
      EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), std::stoi(key)))
          << name << " has unused " << key;
  }
}

// A text with a word of four or more Latin letters and nothing else but
// ASCII: English, in a file of a language that writes otherwise.
bool LooksEnglish(const std::string& text) {
  // Counts the current run of letters; any other ASCII character sets it back to 0. "GPS 3D"
  // reaches 3 and is passed over, "Open" reaches 4 and is taken for English. One byte of 0x80 or
  // more clears the whole text, even after a long word.
  int run = 0;
  bool word = false;
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
    run = std::isalpha(c) ? run + 1 : 0;
    word |= run >= 4;
  }
  return word;
}

TEST(LanguageFilesTest, NoEnglishTextsInTheOtherLanguages) {
  const std::string folder = std::string(TARNVIEW_BIN_DIR) + "/Language/";
  CLanguage english(std::string(TARNVIEW_BIN_DIR) + "/no-user-copies/");
  ASSERT_EQ(english.SetFile(folder + "english"), 1);
  // Words Turkish shares with English.
  const std::set<std::string> shared = {"Alarm", "Normal", "Video"};
  for (const char* name : {"chinese", "chinese_traditional", "Turkish"}) {
    CLanguage language(std::string(TARNVIEW_BIN_DIR) + "/no-user-copies/");
    ASSERT_EQ(language.SetFile(folder + name), 1);
    // Turkish uses Latin letters, so the look of a text proves nothing: "Tamam" has five of them.
    // There a text must also equal the English one to count as untranslated; "OK" differs, so it
    // passes.
    const bool latin_script = std::string(name) == "Turkish";
    for (int id : LanguageTextIds()) {
      const std::string text = language.GetText(id);
      const bool untranslated =
          latin_script ? text == english.GetText(id) && LooksEnglish(text) : LooksEnglish(text);
      EXPECT_FALSE(untranslated && !shared.count(text)) << name << " " << id << ": " << text;
    }
  }
}

class LanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = dirs_.folders().program + "Language/english";
    ASSERT_EQ(language_.SetFile(path_), 1);
  }
  // Must be declared before language_, whose initializer reads the folder names from it.
  ShellTestFolders dirs_;
  CLanguage language_{dirs_.folders().config + "Language/"};
  std::string path_;
};

TEST_F(LanguageTest, MissingTextIsAskedForAgainEachTime) {
  std::string text;
  // Lookup tells a missing text by 0, where GetText gives an empty string.
  EXPECT_EQ(language_.Lookup(99999, text), 0);
  EXPECT_EQ(language_.GetText(99999), "");
  // Written after two failed lookups; if a miss were cached, the text would stay empty.
  platform::WriteProfileString(path_, "STRING", "99999", "late");
  EXPECT_EQ(language_.GetText(99999), "late");
}

TEST_F(LanguageTest, FoundTextsComeFromTheCache) {
  EXPECT_EQ(language_.GetText(10001), "OK");
  // Changes the file only. The old text in the next check proves that it came from memory.
  platform::WriteProfileString(path_, "STRING", "10001", "changed");
  EXPECT_EQ(language_.GetText(10001), "OK");
  EXPECT_EQ(language_.SetFile(path_), 0);  // same file: cache kept
  EXPECT_EQ(language_.GetText(10001), "OK");
  // A file that does not exist is refused with 0, the same answer as for no change.
  EXPECT_EQ(language_.SetFile(dirs_.root() + "/none"), 0);
  // Switching to another file returns 1 and drops the cached texts, or 10001 would still read
  // "OK".
  EXPECT_EQ(language_.SetFile(dirs_.folders().program + "Language/Turkish"), 1);
  EXPECT_EQ(language_.GetText(10001), "Tamam");
}

TEST_F(LanguageTest, RenamedTextGoesToThePerUserCopyOnly) {
  // The whole file is kept for comparison, so a change anywhere in the installed copy would show,
  // not just one at the renamed key.
  const std::string installed = ReadWholeFile(path_);
  EXPECT_EQ(language_.GetText(29001), "Alarm input 1");
  EXPECT_EQ(language_.SetText("29001", "Rear door"), 1);
  EXPECT_EQ(language_.GetText(29001), "Rear door");
  EXPECT_EQ(ReadWholeFile(path_), installed);
  const std::string copy = language_.GetUserCopyPath();
  EXPECT_EQ(copy, dirs_.folders().config + "Language/english");
  struct stat st {};
  ASSERT_EQ(stat(copy.c_str(), &st), 0);
  // Only the owner may read or write the copy.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A new object (the next start) reads the renamed text too.
  CLanguage next(dirs_.folders().config + "Language/");
  next.SetFile(path_);
  EXPECT_EQ(next.GetText(29001), "Rear door");
  // A text that was not renamed must still be found when a user copy exists.
  EXPECT_EQ(next.GetText(29002), "Alarm input 2");
}

}  // namespace
