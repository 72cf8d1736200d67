/*
 * Checks the profile layer from both sides: text written straight to disk is read through the
 * profile calls, and files changed by those calls are compared byte for byte with the expected
 * text. WriteAll and ReadAll go round the layer under test, so a mistake in its reading cannot
 * hide one in its writing. Some tests use the one-call functions, which take a path each time, and
 * others hold a ProfileFile or edit one inside ModifyProfile. Each test uses file names of its own
 * under HOME.
 */
#include "platform/core/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string TestPath(const char* name) { return std::string(getenv("HOME")) + "/" + name; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and the
// profile calls that follow see the whole text.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ProfileRead, WindowsRules) {
  const std::string path = TestPath("read.ini");
  WriteAll(path,
           "top=outside any section\r\n"
           "[Main]\r\n"
           "  Name  =  padded value  \r\n"
           "quoted=\"  kept inside  \"\r\n"
           "single='x'\r\n"
           "half=\"open\r\n"
           "empty=\r\n"
           "num=12abc\r\n"
           "neg= -7\r\n"
           "plus=+5\r\n"
           "word=abc\r\n"
           "; note=comment\r\n"
           "name=second one is shadowed\r\n"
           "[ other ]\r\n"
           "name=other\r\n");
  // Each row is read both as text, with default "dflt", and as a number, with default 99. A number
  // of 99 therefore means the key was not found, while a key that is there with no digits, such as
  // "word", gives 0.
  struct Case {
    const char* section;
    const char* key;
    const char* text;
    int number;
  } cases[] = {
      {"main", "NAME", "padded value", 0},
      {"Main", "quoted", "  kept inside  ", 0},
      {"Main", "single", "x", 0},
      {"Main", "half", "\"open", 0},
      {"Main", "empty", "", 0},  // present but empty: no default
      {"Main", "num", "12abc", 12},
      {"Main", "neg", "-7", -7},
      {"Main", "plus", "+5", 5},
      {"Main", "word", "abc", 0},
      {"Main", "note", "dflt", 99},  // a comment is no key
      {"Main", "missing", "dflt", 99},
      {"Main", "top", "dflt", 99},  // lines before the first section belong to none
      {"OTHER", "name", "other", 0},
      {"absent", "name", "dflt", 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetProfileString(path, c.section, c.key, "dflt"), c.text)
        << c.section << "/" << c.key;
    EXPECT_EQ(GetProfileInt(path, c.section, c.key, 99), c.number) << c.section << "/" << c.key;
  }
  EXPECT_EQ(GetProfileSectionNames(path), (std::vector<std::string>{"Main", "other"}));
  // The commented line and the second "name" are not listed; the names keep the spelling and order
  // of the file.
  EXPECT_EQ(GetProfileKeyNames(path, "MAIN"),
            (std::vector<std::string>{"Name", "quoted", "single", "half", "empty", "num", "neg",
                                      "plus", "word"}));
}

TEST(ProfileRead, MissingOrUnreadableFileReadsEmpty) {
  EXPECT_EQ(GetProfileString(TestPath("none.ini"), "a", "b", "d"), "d");
  const std::string folder = TestPath("folder.ini");
  // A folder at that path makes loading fail, unlike a missing file, which loads as empty. Reads
  // then give the default and writes give up before saving.
  fs::create_directory(folder);  // exists but cannot be read as a file
  EXPECT_EQ(GetProfileInt(folder, "a", "b", 4), 4);
  EXPECT_TRUE(GetProfileSectionNames(folder).empty());
  EXPECT_FALSE(WriteProfileString(folder, "a", "b", "c"));
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(ProfileWrite, UpdatesInPlaceAndKeepsOtherLines) {
  // The file gets a folder to itself so that the count at the end sees only it and any leftover
  // temporary file.
  fs::create_directory(TestPath("only"));
  const std::string path = TestPath("only/write.ini");
  WriteAll(path, "; header comment\n[A]\nKey=1\n# stray text\n\n[B]\nx=1\n");
  EXPECT_TRUE(WriteProfileString(path, "a", "KEY", "2"));   // keeps the stored spelling
  EXPECT_TRUE(WriteProfileString(path, "A", "new", "v"));   // after the last line, before the gap
  EXPECT_TRUE(WriteProfileString(path, "C", "k", " sp "));  // new section at the end
  // The stray line stays inside [A] and "new" goes after it but before the blank line, so the gap
  // between the sections is kept. The blanks around "sp" are written as given and are trimmed only
  // on reading.
  EXPECT_EQ(ReadAll(path),
            "; header comment\n[A]\nKey=2\n# stray text\nnew=v\n\n[B]\nx=1\n[C]\nk= sp \n");
  EXPECT_EQ(GetProfileString(path, "c", "K", ""), "sp");
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    ++files;
  EXPECT_EQ(files, 1);
}

TEST(ProfileWrite, CreatesFileAndKeepsLineEndingsAndMode) {
  const std::string path = TestPath("new.ini");
  ASSERT_TRUE(WriteProfileString(path, "S", "k", "v"));
  EXPECT_EQ(ReadAll(path), "[S]\nk=v\n");
  // The added line must take the file's CR LF endings, not the plain LF that a new file gets.
  WriteAll(path, "[S]\r\nk=v\r\n");
  // A mode set by hand, 0640, shows that saving carries over the old file's mode although the save
  // renames a new file into place.
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteProfileString(path, "S", "j", "w"));
  EXPECT_EQ(ReadAll(path), "[S]\r\nk=v\r\nj=w\r\n");
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ProfileWrite, PrivateFilesTakeTheirModeWhateverTheOldOne) {
  const std::string path = TestPath("private.ini");
  WriteAll(path, "[S]\nk=v\n");
  chmod(path.c_str(), 0644);
  // With kReplace the given 0600 wins over the 0644 on disk, which the default would have kept.
  ASSERT_TRUE(ModifyProfile(
      path, 0600, [](ProfileFile& file) { return file.Set("S", "k", "w"); },
      ExistingMode::kReplace));
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Names are listed once each, as first written, in file order, however
// their letters' case repeats them.
TEST(ProfileRead, ListsEachSectionAndKeyOnce) {
  const std::string path = TestPath("lists.ini");
  WriteAll(path, "[One]\na=1\n; c=0\nB = \" 2 \"\nA=3\n[two]\nx=1\n[ONE]\nc=4\n[Two]\n");
  ProfileFile file;
  ASSERT_TRUE(file.Load(path));
  EXPECT_EQ(file.SectionNames(), (std::vector<std::string>{"One", "two"}));
  // "A=3" repeats "a" in other case and is dropped. "c" is missing because one line is a comment
  // and the other stands under the second [ONE] header: only the first section of a name is read.
  EXPECT_EQ(file.KeyNames("one"), (std::vector<std::string>{"a", "B"}));
  EXPECT_EQ(file.KeyNames("TWO"), (std::vector<std::string>{"x"}));
  // Each value is the one Find reads for its key.
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // "B" keeps its inner blanks because the quotes are removed after trimming, and "a" gives 1, the
  // first of its two values.
  EXPECT_EQ(file.Entries("one"), (Entries{{"a", "1"}, {"B", " 2 "}}));
  EXPECT_EQ(file.Entries("absent"), Entries{});
}

TEST(ProfileWrite, RefusesTextsThatWouldNotReadBack) {
  const std::string path = TestPath("refuse.ini");
  WriteAll(path, "[S]\nk=v\n");
  // The length is passed because a string built from the bare literal would stop at the NUL and
  // hold just "a".
  const std::string withNul("a\0b", 3);
  struct Case {
    std::string section, key, value;
  } cases[] = {{"S", "k", "line\nbreak"}, {"S", "k", "cr\r"}, {"S", "k", withNul},
               {"S\n", "k", "v"},         {"S", "k\n", "v"},  {"S]x", "k", "v"},
               {"S", "a=b", "v"},         {"S", "[k", "v"},   {"S", ";k", "v"}};
  // Each of these would change the structure of the file or read back differently; "a=b" as a key,
  // for instance, would read as key "a" with value "b=v". All must fail and leave the file as it
  // was.
  for (const Case& c : cases) EXPECT_FALSE(WriteProfileString(path, c.section, c.key, c.value));
  EXPECT_EQ(ReadAll(path), "[S]\nk=v\n");
}

TEST(ProfileWrite, DeletesKeysAndSections) {
  const std::string path = TestPath("delete.ini");
  WriteAll(path, "[A]\nx=1\ny=2\n; about B\n[B]\nz=3\n; inside B\n[C]\nw=4\n");
  EXPECT_TRUE(DeleteProfileKey(path, "a", "X"));
  // A section runs from its header to the next one. "; about B" therefore belongs to [A] and
  // stays, while "; inside B" goes with its section.
  EXPECT_TRUE(DeleteProfileSection(path, "b"));
  EXPECT_EQ(ReadAll(path), "[A]\ny=2\n; about B\n[C]\nw=4\n");
  // Deleting what is not there succeeds and leaves a missing file missing.
  EXPECT_TRUE(DeleteProfileKey(TestPath("nothing.ini"), "a", "b"));
  // ModifyProfile saves only when something was edited, so a deletion that finds nothing does not
  // create the file.
  EXPECT_FALSE(fs::exists(TestPath("nothing.ini")));
}

TEST(ProfileInt, LeadingDigitsOnly) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"0", 0},   {"42", 42},         {"12abc", 12}, {"abc", 0},
               {"", 0},    {"-", 0},           {" 3", 3},     {"-12x", -12},
               {"1 2", 1}, {"4294967295", -1}, {"0x10", 0},   {"2147483647", 2147483647}};
  // Reading stops at the first character that is no digit, so "0x10" gives 0 and "1 2" gives 1.
  // 4294967295 wraps to 32 bits and comes out as -1, while a lone sign has no digits and gives 0.
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;
}
