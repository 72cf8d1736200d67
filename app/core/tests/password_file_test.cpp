/*
 * Tests the remembered password: the list held in memory, the file authz.dat behind it, and what
 * is accepted when it is read back. Each call of Start makes a fresh CSetting on the same folders,
 * which stands for a new start of the program, so a password it lists can only have come from the
 * disk. The list grows with each password given, while the file holds one at most. Several tests
 * look at the raw bytes: a 16-byte header with the length at offset 8, then a fixed field of 40
 * bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "app/core/language.h"
#include "app/core/setting.h"
#include "app/core/tests/shell_test_folders.h"
#include "platform/core/profile_file.h"

namespace {

// Longer texts are cut to the field's size. One that fills it has no closing zero, which is why
// Text limits its search to 40 bytes.
PasswordEntry Entry(const std::string& text) {
  PasswordEntry entry{};
  std::memcpy(entry.text, text.data(), std::min(text.size(), sizeof entry.text));
  return entry;
}

std::string Text(const PasswordEntry& entry) {
  return std::string(entry.text, strnlen(entry.text, 40));
}

std::vector<std::string> Texts(const CSetting& setting) {
  std::vector<std::string> out;
  for (const PasswordEntry& entry : setting.GetPasswordList()) out.push_back(Text(entry));
  return out;
}

// Copied out byte by byte, since a position inside a string need not be aligned for a 32-bit read.
uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

class PasswordFileTest : public testing::Test {
 protected:
  // Runs before dirs_ is destroyed, so the shared language object does not outlast the folders it
  // read from.
  void TearDown() override { CLanguage::Release(); }
  std::unique_ptr<CSetting> Start() {
    auto setting = std::make_unique<CSetting>(dirs_.folders());
    setting->Load({"tarnview"});
    return setting;
  }
  std::string FilePath() const { return dirs_.folders().data + "authz.dat"; }

  ShellTestFolders dirs_;
};

// A remembered password that cannot be written is reported, not lost quietly.
TEST_F(PasswordFileTest, AFailedSaveIsReported) {
  auto setting = Start();
  // Puts a folder where the file belongs. Having something in it, it can neither be opened for
  // writing nor be replaced by a rename.
  std::filesystem::create_directories(FilePath() + "/in-the-way");
  EXPECT_FALSE(setting->AddPassword(Entry("abc"), true));
  EXPECT_FALSE(setting->ClearSavedPassword());
  // A password that is not to be remembered needs no write, so the blocked path does not matter.
  EXPECT_TRUE(setting->AddPassword(Entry("not kept"), false));
  std::filesystem::remove_all(FilePath());
  EXPECT_TRUE(setting->AddPassword(Entry("abc"), true));
  EXPECT_TRUE(setting->ClearSavedPassword());
}

TEST_F(PasswordFileTest, RememberedPasswordRoundTripsScrambledAndPrivate) {
  const std::string password(36, 'p');
  Start()->AddPassword(Entry(password), true);
  const std::string bytes = ReadWholeFile(FilePath());
  // 16 bytes of header and 40 of password: the size does not give away the length of 36, which
  // stands in the header.
  ASSERT_EQ(bytes.size(), 56u);
  EXPECT_EQ(Word(bytes, 0), 0x99776655u);
  EXPECT_EQ(Word(bytes, 8), 36u);
  // 36 equal letters would show up as a run if the password were stored as it is.
  EXPECT_EQ(bytes.find("pppp"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(FilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Texts(*Start()), std::vector<std::string>{password});
}

TEST_F(PasswordFileTest, EveryPasswordJoinsTheListAndTheFileKeepsTheLast) {
  // The temporary object is gone after this line; the next one finds "old" on disk and starts its
  // list with it.
  Start()->AddPassword(Entry("old"), true);
  auto setting = Start();
  for (const char* password : {"one", "two", "three"}) setting->AddPassword(Entry(password), true);
  EXPECT_EQ(Texts(*setting), (std::vector<std::string>{"old", "one", "two", "three"}));
  EXPECT_EQ(Texts(*Start()), std::vector<std::string>{"three"});
  // The file was replaced whole each time: nothing else lies beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs_.folders().data),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(PasswordFileTest, PasswordNotKeptNeverReachesTheDisk) {
  auto setting = Start();
  setting->AddPassword(Entry("secret-once"), false);
  EXPECT_EQ(Texts(*setting), std::vector<std::string>{"secret-once"});
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
  setting->AddPassword(Entry("kept"), true);
  // Must leave the file as it is: neither written to it nor taken as a reason to clear "kept".
  setting->AddPassword(Entry("secret-twice"), false);
  EXPECT_EQ(Texts(*Start()), std::vector<std::string>{"kept"});
}

TEST_F(PasswordFileTest, ClearingLeavesTheHeaderAlone) {
  auto setting = Start();
  setting->AddPassword(Entry("abc"), true);
  setting->ClearSavedPassword();
  EXPECT_TRUE(setting->GetPasswordList().empty());
  const std::string bytes = ReadWholeFile(FilePath());
  // The password field is cut off, not overwritten with zeros, and the length in the header
  // becomes 0.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(Word(bytes, 8), 0u);
  EXPECT_TRUE(Start()->GetPasswordList().empty());
}

TEST_F(PasswordFileTest, DamagedFilesGiveNoPassword) {
  Start()->AddPassword(Entry("abc"), true);
  const std::string good = ReadWholeFile(FilePath());
  std::string tooLong = good;
  // Byte 8 is the lowest of the length, so the header now claims 41, one more than the field
  // holds.
  tooLong[8] = 41;
  std::string foreign = good;
  // Breaks the first word, by which the file is recognised.
  foreign[0] = 0;
  // The last two are cut short: one ends 24 bytes into the password field, the other has a header
  // that promises 3 characters and nothing after it.
  for (const std::string& bytes : {tooLong, foreign, good.substr(0, 40), good.substr(0, 16)}) {
    WriteWholeFile(FilePath(), bytes);
    EXPECT_TRUE(Start()->GetPasswordList().empty());
  }
  // The undamaged bytes are accepted again, so the refusals above came from the damage and not
  // from the rewriting.
  WriteWholeFile(FilePath(), good);
  EXPECT_EQ(Texts(*Start()), std::vector<std::string>{"abc"});
}

TEST_F(PasswordFileTest, ScramblingKeyIsASetting) {
  Start()->AddPassword(Entry("abc"), true);
  const std::string shipped = ReadWholeFile(FilePath());
  std::filesystem::remove(dirs_.folders().config + "APP_CONFIG_NAME");
  // One key byte for each of the 40 bytes of the password field.
  platform::WriteProfileString(dirs_.folders().program + "Player.ini", "PASSWORD", "SCRAMBLE",
                               std::string(40, 'k'));
  Start()->AddPassword(Entry("abc"), true);
  const std::string other = ReadWholeFile(FilePath());
  EXPECT_NE(shipped.substr(16, 3), other.substr(16, 3));
  // Scrambling adds the key byte to the password byte: 97 + 107 = 204. That is above 127, so both
  // sides are made unsigned before they are compared.
  EXPECT_EQ(static_cast<unsigned char>(other[16]), static_cast<unsigned char>('a' + 'k'));
}

}  // namespace
