/*
 * Covers the names and the colours of recording types. A type's code is turned into a text number,
 * whose text CLanguage supplies and can rename. Colours start from a file in the program folder,
 * and picked ones go to a file in the config folder, which a later object reads. The last test
 * changes and reads the colour map from two threads at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/core/language.h"
#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/record_color_mgr.h"
#include "app/core/tests/shell_test_folders.h"
#include "platform/core/profile_file.h"

namespace {

TEST(RecordTypeNameTest, CodesMapToTheirTexts) {
  // Two ranges with different offsets: 1001 to 1020 add 28000 and 1101 to 1107 add 27920, so 1105
  // gives 29025. The codes just outside each range give 0, which stands for no text.
  const std::pair<int, int> cases[] = {{1001, 29001}, {1016, 29016}, {1017, 29017}, {1020, 29020},
                                       {1101, 29021}, {1105, 29025}, {1107, 29027}, {1000, 0},
                                       {1021, 0},     {1100, 0},     {1108, 0}};
  for (const auto& [code, number] : cases)
    EXPECT_EQ(CRecordAlarmLangMgr::TextNumber(code), number) << code;
}

TEST(RecordTypeNameTest, NamesComeFromTheLanguageAndCanBeRenamed) {
  ShellTestFolders dirs;
  CLanguage::GetInstance()->SetFile(dirs.folders().program + "Language/english");
  CRecordAlarmLangMgr* names = CRecordAlarmLangMgr::GetInstance();
  EXPECT_EQ(names->GetTypeName(1105), "Device alarm 5");
  EXPECT_EQ(names->GetTypeName(1021), "");
  // Without a text number there is nowhere to store a name, so renaming is refused with 0.
  EXPECT_EQ(names->SetTypeName(1021, "x"), 0);
  EXPECT_EQ(names->SetTypeName(1003, "Door"), 1);
  EXPECT_EQ(names->GetTypeName(1003), "Door");
  // The rename above made this copy. It has to go before the release, as its path is asked of the
  // object.
  std::filesystem::remove(CLanguage::GetInstance()->GetUserCopyPath());
  CLanguage::Release();
}

class RecordColorTest : public testing::Test {
 protected:
  ShellTestFolders dirs_;
};

TEST_F(RecordColorTest, ShippedColoursAndDefaults) {
  platform::WriteProfileString(dirs_.folders().program + "RecordCof.ini", "COLOR", "1002", "255");
  // Has the same value as 1002, so the different results below come from the code and not from the
  // file.
  platform::WriteProfileString(dirs_.folders().program + "RecordCof.ini", "COLOR", "1105", "255");
  CRecordColorMgr colors(dirs_.folders().program, dirs_.folders().config);
  EXPECT_EQ(colors.GetColor(1002), 255u);
  EXPECT_EQ(colors.GetColor(1001), CRecordColorMgr::kDefaultColor);
  EXPECT_EQ(colors.GetColor(1105), CRecordColorMgr::kDefaultColor);  // not a read code
  EXPECT_EQ(colors.GetColor(1021), CRecordColorMgr::kDefaultColor);
  // Asking for 1021 returned the default without adding an entry; the map keeps the 16 it began
  // with.
  EXPECT_EQ(colors.GetColors().size(), 16u);
  EXPECT_EQ(CRecordColorMgr::GetNormalColor(), 4376955u);
  EXPECT_EQ(CRecordColorMgr::GetNormalText(), "normal");
}

TEST_F(RecordColorTest, PickedColourGoesToThePerUserFile) {
  // With no shipped file, a colour found by the second object can only come from the config
  // folder.
  std::filesystem::remove(dirs_.folders().program + "RecordCof.ini");
  {
    // Lives only to the end of this block, so the checks after it depend on what reached the disk.
    CRecordColorMgr colors(dirs_.folders().program, dirs_.folders().config);
    EXPECT_EQ(colors.GetColor(1017), CRecordColorMgr::kDefaultColor);
    colors.SetColor(0xFF00FF, 1017);
    colors.SetColor(0x00FF00, 1105);
    EXPECT_EQ(colors.GetColor(1105), 0x00FF00u);
  }
  EXPECT_TRUE(std::filesystem::exists(dirs_.folders().config + "RecordCof.ini"));
  CRecordColorMgr next(dirs_.folders().program, dirs_.folders().config);
  EXPECT_EQ(next.GetColor(1017), 0xFF00FFu);
  EXPECT_EQ(next.GetColor(1105),
            CRecordColorMgr::kDefaultColor);  // read at start only for 1101-1104
}

TEST_F(RecordColorTest, MapIsSharedSafelyBetweenThreads) {
  CRecordColorMgr colors(dirs_.folders().program, dirs_.folders().config);
  std::thread writer([&] {
    // Writes 20 codes, 2000 to 2019, three times over. None is among the first 16, so the map
    // grows to 16 + 20 = 36 and then stays, as later writes only change values.
    for (int i = 0; i < 60; ++i) colors.SetColor(static_cast<COLORREF>(i), 2000 + i % 20);
  });
  size_t seen = 0;
  for (int i = 0; i < 2000; ++i) {
    seen = std::max(seen, colors.GetColors().size());
    // Reads the very codes being written, present or not yet; a lookup must not add any.
    colors.GetColor(2000 + i % 20);
  }
  // Until the writer is done some codes may still be missing, so the exact count is taken after
  // the join.
  writer.join();
  EXPECT_EQ(colors.GetColors().size(), 36u);
  EXPECT_LE(seen, 36u);
}

}  // namespace
