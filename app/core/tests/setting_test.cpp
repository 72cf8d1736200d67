/*
 * Exercises CSetting against real files in a throwaway folder tree: values go in through its
 * setters or straight into the ini files, and come out through its getters or a raw profile read.
 * Restart stands for a program start by building and loading a new object over the same files, so
 * what it returns came from disk and not from memory. Shipped defaults have to be changed before a
 * test's first load, because that load makes the user's copy and later loads keep it.
 */
#include "app/core/setting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/core/language.h"
#include "app/core/tests/open_counter.h"
#include "app/core/tests/shell_test_folders.h"
#include "platform/core/profile_file.h"

namespace {

class SettingTest : public testing::Test {
 protected:
  // The language object is shared by the whole process, so the language one test picks would reach
  // the next test unless it is released here.
  void TearDown() override { CLanguage::Release(); }

  std::string ConfigPath() const { return dirs_.folders().config + "APP_CONFIG_NAME"; }
  // Reads the file without going through CSetting, so a value held only in memory cannot pass. The
  // odd default tells an absent key from an empty one.
  std::string Read(const char* section, const char* key) const {
    return platform::GetProfileString(ConfigPath(), section, key, "<missing>");
  }
  // Changes the program folder's ini, which reaches the settings only while the user has no
  // configuration yet.
  void SetShipped(const char* section, const char* key, const char* value) {
    platform::WriteProfileString(dirs_.folders().program + "Player.ini", section, key, value);
  }
  // A fresh object loaded from the same files, as at the next start.
  std::unique_ptr<CSetting> Restart(std::vector<std::string> args = {"tarnview"}) {
    auto setting = std::make_unique<CSetting>(dirs_.folders());
    setting->Load(args);
    return setting;
  }

  // Destroyed after TearDown, and takes the whole folder tree with it.
  ShellTestFolders dirs_;
};

TEST_F(SettingTest, FirstStartCopiesShippedDefaultsPrivately) {
  SetShipped("VIDEO", "WNDNUM", "3");
  auto setting = Restart();
  struct stat st {};
  ASSERT_EQ(stat(ConfigPath().c_str(), &st), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits: 0100600 & 0777
  // is 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(setting->GetWindowCount(), 3);
  EXPECT_EQ(setting->GetIoAlarm(), 1);  // the file's default, not the constructor's 0
  EXPECT_EQ(setting->GetGpsInterval(), 2000);
  EXPECT_EQ(setting->GetAdminPassword(), "418257");
  // A later start keeps the user's file.
  setting->SetWindowCount(1);
  // The shipped file still says 3, so 1 can only come from the user's file.
  EXPECT_EQ(Restart()->GetWindowCount(), 1);
}

TEST_F(SettingTest, WithoutAnyFileEveryReadGivesItsDefault) {
  // Has to go before the first load, which would otherwise copy it. With nothing to copy, the
  // getters answer with the defaults built into the code.
  std::filesystem::remove(dirs_.folders().program + "Player.ini");
  auto setting = Restart();
  EXPECT_EQ(setting->GetLanguageIndex(), 2);
  EXPECT_EQ(setting->GetProductVersion(), 1);
  EXPECT_EQ(setting->GetFilmMode(), 1);
  EXPECT_EQ(setting->GetTwoFrameDiffTime(), 300000);
  EXPECT_EQ(setting->GetLogColor(3), 2263842u);
  EXPECT_EQ(setting->GetLogColor(4), 0u);
  EXPECT_EQ(setting->GetAppTitle(), "Player");
  EXPECT_EQ(setting->GetIoCheck(12), 1);
  const MapSettings map = setting->GetMapSettings();
  EXPECT_EQ(map.pagePath, dirs_.folders().program + "Map/google/gmap.html");
  EXPECT_EQ(map.longitude, "138.5169759");
  EXPECT_EQ(map.latitude, "-34.9245035");
}

TEST_F(SettingTest, EverySetterWritesThroughAndReadsBack) {
  auto setting = Restart();
  setting->SetMapOptions(3, 1, 1);
  setting->SetRgb16(1);
  setting->SetWatermark(1);
  setting->SetIoAlarm(0);
  setting->SetAcc(1);
  setting->SetDriver(1);
  // The three positions use different numbers for left and top, so swapped coordinates or mixed-up
  // keys would show in the read-back.
  setting->SetOsdPosition(11, 12, 1);
  setting->SetAccOsdPosition(21, 22, 1);
  setting->SetDriverOsdPosition(31, 32, 1);
  VideoParams params;
  // One switch near the end of the array and a negative brightness check that the index and the
  // sign survive being stored as text.
  params.channelSwitch[7] = 1;
  params.saturation = 5, params.hue = 6, params.brightness = -7, params.contrast = 8;
  setting->SetVideoParams(params);
  setting->SetVideoConvert(1);
  setting->SetFilmMode(3);
  setting->SetWindowCount(3);
  // Has to be a folder that exists, since a missing one is replaced by the fallback at the next
  // load.
  ASSERT_TRUE(setting->SetOutputPath(dirs_.root()));
  // The blank and the inner quotes must come back unchanged from the profile file, which is plain
  // text.
  ASSERT_TRUE(setting->SetLastFolder("/media/rec \"x\""));
  setting->SetAutoCheck(0);
  setting->SetIoCheck(12, 0);
  setting->SetShowPicker(0);
  setting->SetLogColor(2, 0x123456);
  ASSERT_TRUE(setting->SetLogLastFolder("/logs/"));
  ASSERT_TRUE(setting->SavePosition("10.5", "-20.25"));
  setting->SetSavePassword(0);

  // Written at once: the file holds the values before any other call.
  EXPECT_EQ(Read("VIDEO", "DRIVEROSDTOP"), "32");
  EXPECT_EQ(Read("CONFIG", "LAST_FOLDER"), "/media/rec \"x\"");

  // The first object is still alive here, so nothing can depend on its destructor to save values.
  auto again = Restart();
  int left, top, position;
  EXPECT_EQ(again->GetMapType(), 3);
  EXPECT_EQ(again->GetTrackGps(), 1);
  EXPECT_EQ(again->GetFixGps(), 1);
  EXPECT_EQ(again->GetRgb16(), 1);
  EXPECT_EQ(again->GetWatermark(), 1);
  EXPECT_EQ(again->GetIoAlarm(), 0);
  EXPECT_EQ(again->GetAcc(), 1);
  EXPECT_EQ(again->GetDriver(), 1);
  again->GetOsdPosition(left, top, position);
  EXPECT_EQ(std::tie(left, top, position), std::make_tuple(11, 12, 1));
  again->GetAccOsdPosition(left, top, position);
  EXPECT_EQ(std::tie(left, top, position), std::make_tuple(21, 22, 1));
  again->GetDriverOsdPosition(left, top, position);
  EXPECT_EQ(std::tie(left, top, position), std::make_tuple(31, 32, 1));
  const VideoParams read = again->GetVideoParams();
  EXPECT_EQ(read.channelSwitch[7], 1);
  EXPECT_EQ(read.brightness, -7);
  EXPECT_EQ(read.contrast, 8);
  EXPECT_EQ(again->GetVideoConvert(), 1);
  EXPECT_EQ(again->GetFilmMode(), 3);
  EXPECT_EQ(again->GetWindowCount(), 3);
  EXPECT_EQ(again->GetOutputPath(), dirs_.root());
  EXPECT_EQ(again->GetLastFolder(), "/media/rec \"x\"");
  EXPECT_EQ(again->GetAutoCheck(), 0);
  EXPECT_EQ(again->GetIoCheck(12), 0);
  EXPECT_EQ(again->GetShowPicker(), 0);
  EXPECT_EQ(again->GetLogColor(2), 0x123456u);
  EXPECT_EQ(again->GetLogLastFolder(), "/logs/");
  EXPECT_EQ(again->GetMapSettings().latitude, "-20.25");
  EXPECT_EQ(again->GetSavePassword(), 0);
}

TEST_F(SettingTest, TextWithLineBreakIsRefusedAndNeverWritten) {
  auto setting = Restart();
  ASSERT_TRUE(setting->SetLastFolder("/a"));
  // Written as it stands, the first text would end its own line and open a [SYSTEM] section that
  // sets AUTOCHK to 0. The last check of this test shows that key still at 1.
  for (const char* bad : {"/b\n[SYSTEM]\nAUTOCHK=0", "/b\r", "x"}) {
    // "x" is only a marker: a C string in the list would end at the zero byte, so the real text,
    // four characters with a zero in third place, is built here with its length given.
    const std::string text = std::string(bad) == "x" ? std::string("/b\0c", 4) : bad;
    EXPECT_FALSE(setting->SetLastFolder(text));
    EXPECT_FALSE(setting->SetOutputPath(text));
    EXPECT_FALSE(setting->SetLogLastFolder(text));
    // Only the first coordinate is bad, yet the pair as a whole is refused.
    EXPECT_FALSE(setting->SavePosition(text, "1"));
  }
  // A refusal leaves both the value in memory and the one in the file as they were.
  EXPECT_EQ(setting->GetLastFolder(), "/a");
  EXPECT_EQ(Read("CONFIG", "LAST_FOLDER"), "/a");
  EXPECT_EQ(Read("SYSTEM", "AUTOCHK"), "1");
}

TEST_F(SettingTest, LoadRules) {
  struct Case {
    const char* key;
    const char* value;
    int windows;
  } cases[] = {{"WNDNUM", "0", 2}, {"WNDNUM", "4", 2}, {"WNDNUM", "1", 1}};
  for (const Case& c : cases) {
    SetShipped("VIDEO", c.key, c.value);
    // Without this the copy made in the previous round would be kept, and the new shipped value
    // would never be read.
    std::filesystem::remove(ConfigPath());
    EXPECT_EQ(Restart()->GetWindowCount(), c.windows) << c.value;
  }
}

TEST_F(SettingTest, MissingOutputFolderFallsBackWithoutRewritingTheKey) {
  SetShipped("CONFIG", "PATH", "/no/such/folder");
  auto setting = Restart();
  EXPECT_EQ(setting->GetOutputPath(), dirs_.folders().program + "Output/");
  // The fallback folder must really exist after the load, not just be named.
  EXPECT_TRUE(std::filesystem::is_directory(setting->GetOutputPath()));
  // The fallback is held in memory only; the configured path stays in the file.
  EXPECT_EQ(Read("CONFIG", "PATH"), "/no/such/folder");
}

TEST_F(SettingTest, CommandLineTakesTheFirstArgument) {
  const std::string folder = dirs_.root() + "/day folder";
  // The folder must exist, because an argument counts as a folder only if it is one on disk;
  // another path is taken as a file.
  std::filesystem::create_directories(folder);
  auto none = Restart({"/opt/tarnview"});
  EXPECT_EQ(none->GetCommandLineFolder(), "");
  EXPECT_EQ(none->GetCommandLineFile(), "");
  // The first entry is the program's own name, so the argument that counts is the second. Its
  // surrounding quotes are removed, the blank inside is kept, and what follows is ignored.
  auto withFolder = Restart({"/opt/tarnview", "\"" + folder + "\"", "/ignored"});
  EXPECT_EQ(withFolder->GetCommandLineFolder(), folder);
  EXPECT_EQ(withFolder->GetCommandLineFile(), "");
  // Outer blanks are trimmed. The path does not exist and still counts as a file, and the real
  // folder after it changes nothing.
  auto withFile = Restart({"/opt/tarnview", " /media/missing.264 ", folder});
  EXPECT_EQ(withFile->GetCommandLineFile(), "/media/missing.264");
  EXPECT_EQ(withFile->GetCommandLineFolder(), "");
}

TEST_F(SettingTest, LanguageChoice) {
  auto setting = Restart();
  EXPECT_TRUE(setting->IsEnglishLanguage());
  EXPECT_EQ(CLanguage::GetInstance()->GetText(10001), "OK");
  // The result tells whether the language changed: 2 is already selected and gives 0, 3 is new and
  // gives 1.
  EXPECT_EQ(setting->SetLanguage(2), 0);
  EXPECT_EQ(setting->SetLanguage(3), 1);
  // A change of language also stores the map correction: language 3 sets it to 0, language 1 to 1.
  EXPECT_EQ(Read("MAP", "FIXGPS"), "0");
  EXPECT_EQ(setting->SetLanguage(1), 1);
  EXPECT_EQ(Read("MAP", "FIXGPS"), "1");
  // A caller that stores the correction itself keeps it.
  EXPECT_EQ(setting->SetLanguage(3, true), 1);
  EXPECT_EQ(Read("MAP", "FIXGPS"), "1");
  EXPECT_EQ(setting->SetLanguage(1), 1);
  EXPECT_EQ(setting->GetLanguageFilePath(1), dirs_.folders().program + "Language/chinese");
  // No language has index 9, so the English file is the answer.
  EXPECT_EQ(setting->GetLanguageFilePath(9), dirs_.folders().program + "Language/english");
  EXPECT_FALSE(setting->IsEnglishLanguage());
}

// A language file name from the configuration is taken only inside the
// Language folder; any other name falls back to the English file.
TEST_F(SettingTest, LanguageFileNamesStayInsideTheLanguageFolder) {
  auto setting = Restart();
  for (const char* name :
       {"../../../etc/passwd", "/etc/passwd", "..", ".", "sub/english", "..\\english"}) {
    // The name is read from the file at the time of the call, so no restart is needed. A backslash
    // counts as a separator too.
    platform::WriteProfileString(ConfigPath(), "LANGUAGE", "FILE5", name);
    EXPECT_EQ(setting->GetLanguageFilePath(5), dirs_.folders().program + "Language/english")
        << name;
  }
  // A plain name is accepted for the same index, which shows that the names above were refused for
  // their form and not because of the number 5.
  platform::WriteProfileString(ConfigPath(), "LANGUAGE", "FILE5", "Turkish");
  EXPECT_EQ(setting->GetLanguageFilePath(5), dirs_.folders().program + "Language/Turkish");
}

// Start-up parses the configuration once (it used to read the whole file
// for every one of its thirty settings).
TEST_F(SettingTest, LoadParsesTheConfigurationOnce) {
  Restart()->SetWindowCount(3);
  // Set up after the first start has created and written the file, so that just the second load is
  // counted.
  OpenCounter opens(ConfigPath());
  auto setting = Restart();
  EXPECT_EQ(opens.Count(), 1);
  EXPECT_EQ(setting->GetWindowCount(), 3);
  // Later reads see the file as it is then.
  platform::WriteProfileString(ConfigPath(), "PRODUCT", "VERSION", "3");
  EXPECT_EQ(setting->GetProductVersion(), 3);
}

// Whatever mode an older configuration or its folder had, a write leaves
// them the user's alone.
TEST_F(SettingTest, WritesMakeTheConfigurationPrivate) {
  auto setting = Restart();
  // Loosens both modes by hand, so the strict ones found below must come from the write.
  ASSERT_EQ(chmod(ConfigPath().c_str(), 0644), 0);
  ASSERT_EQ(chmod(dirs_.folders().config.c_str(), 0755), 0);
  Restart()->SetWindowCount(1);
  struct stat st {};
  ASSERT_EQ(stat(ConfigPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dirs_.folders().config.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingTest, LanguageListGainsTurkish) {
  auto setting = Restart();
  std::vector<std::string> names;
  int selected = -1;
  setting->FillLanguageCombo(names, selected);
  EXPECT_EQ(names, (std::vector<std::string>{"Simplified Chinese", "English", "Traditional Chinese",
                                             "Turkish language"}));
  // The selection is a position counted from 0, while languages are numbered from 1: language 2
  // gives 1 here, and language 4 gives 3 below.
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(Read("LANGUAGE", "COUNT"), "4");
  EXPECT_EQ(Read("LANGUAGE", "FILE4"), "Turkish");
  // The first digit is the language the list is shown in, the second the language being named:
  // this is the Turkish word for English, number 2.
  EXPECT_EQ(Read("LANGUAGE", "NAME42"), "İngilizce");
  setting->SetLanguage(4);
  auto turkish = Restart();
  turkish->FillLanguageCombo(names, selected);
  EXPECT_EQ(names.back(), "Türkiye");
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(CLanguage::GetInstance()->GetText(10001), "Tamam");
}

TEST_F(SettingTest, EditionThreeFixesTheFilmMode) {
  SetShipped("PRODUCT", "VERSION", "3");
  auto setting = Restart();
  EXPECT_EQ(setting->GetFilmMode(), 0);
  // Edition 3 ignores the call: the getter stays at 0 and the file keeps its old 1, so neither
  // side shows the 2.
  setting->SetFilmMode(2);
  EXPECT_EQ(setting->GetFilmMode(), 0);
  EXPECT_EQ(Read("VIDEO", "FILMMODE"), "1");
}

TEST_F(SettingTest, DisplaySwitchesReachTheEngineAtLoadAndOnChange) {
  std::vector<std::pair<char, int>> calls;
  // Built by hand and not by Restart, because the hooks must be in place before Load for its calls
  // to be seen. They hold a reference to the list, which is declared first and so outlives the
  // object.
  CSetting setting(dirs_.folders());
  setting.SetEngineHooks([&](int v) { calls.emplace_back('r', v); },
                         [&](int v) { calls.emplace_back('w', v); });
  setting.Load({"tarnview"});
  setting.SetWatermark(1);
  // The first two entries come from Load, in this order, and the third from SetWatermark.
  EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'r', 0}, {'w', 0}, {'w', 1}}));
}

}  // namespace
