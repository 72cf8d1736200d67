// The settings box through the dialog seam: every control against its key
// after a restart of the configuration, the range checks, Cancel, the
// restart after a language or map-type change and the User tab.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "app/core/setting.h"
#include "app/core/user_mgr.h"
#include "app/shell/config_dlg.h"
#include "app/shell/dlg_modify_pwd.h"
#include "app/shell/dlg_settings.h"
#include "app/shell/dlg_top.h"
#include "app/shell/dlg_user_mgr.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/dialog_test_env.h"
#include "app/shell/tests/empty_pages.h"
#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/wnd_popo_title.h"
#include "platform/core/profile_file.h"

namespace {

using Log = std::vector<std::pair<int, std::string>>;

// Reads the key straight from the configuration file, past CSetting, so a match proves that the
// value was written. An absent key gives a text that no check expects.
std::string Key(const char* section, const char* key) {
  return platform::GetProfileString(AppFolders::Default().config + "APP_CONFIG_NAME", section, key,
                                    "<missing>");
}

class SettingsBoxTest : public DialogTest {
 protected:
  // Runs the settings box; act gets its System page once it shows, and
  // must get it: its checks count only when it ran.
  int RunSettings(const std::function<int(CDlgSettings&)>& act) {
    int acted = 0;
    // Boxes opened from within the settings box come through this same hook. They are counted and
    // refused, and only the settings box itself is passed on to act.
    onBox = [&](QDialog& box) {
      auto* settings = dynamic_cast<CDlgSettings*>(&box);
      if (!settings) {
        ++otherBoxes_;
        return int(QDialog::Rejected);
      }
      ++acted;
      return act(*settings);
    };
    CDlgSettings box;
    // Stands in for the video page: it notes each layout mode the box asks for, and stores it, so
    // that Cancel has a changed setting to put back.
    box.SetLayoutHook([this](int mode) {
      layouts_.push_back(mode);
      // The video page keeps its layout mode under the same key.
      CSetting::GetInstance()->SetWindowCount(mode);
    });
    const int result = RunModal(box);
    // The hook refers to act and to the local count, which both end with this call, so it must not
    // stay set.
    onBox = nullptr;
    EXPECT_EQ(acted, 1) << "the box was shown once";
    return result;
  }
  // Drops the settings held in memory and loads them again, so that getters called afterwards show
  // what was saved.
  static void Restart() {
    CSetting::Release();
    CSetting::GetInstance()->Load({"tarnview"});
  }

  std::vector<int> layouts_;
  // Boxes the settings box ran, answered with a refusal.
  int otherBoxes_ = 0;
};

TEST_F(SettingsBoxTest, EveryControlReachesItsKeyAndReadsBackAfterARestart) {
  // The stored count is one above the list index: 3 opens on index 2, and index 0 chosen below is
  // saved as 1.
  CSetting::GetInstance()->SetWindowCount(3);
  const int result = RunSettings([](CDlgSettings& box) {
    CConfigDlg& page = *box.SystemPage();
    EXPECT_EQ(page.windowCountBox()->currentIndex(), 2) << "WNDNUM 3 opens on the third entry";
    EXPECT_EQ(page.languageBox()->currentIndex(), 1);
    EXPECT_EQ(page.languageBox()->count(), 4);
    EXPECT_EQ(page.mapTypeBox()->currentText(), "Google");
    page.windowCountBox()->setCurrentIndex(0);
    for (QCheckBox* check :
         {page.fixGpsCheck(), page.trackGpsCheck(), page.watermarkCheck(), page.rgb16Check()})
      check->setChecked(true);
    // Each overlay gets its own numbers, 700/500, 701/501 and 702/502, so a value saved under
    // another overlay's key shows. All of them lie inside the limits of 720 and 576.
    for (int i = 0; i < 3; ++i) {
      const CConfigDlg::Overlay& overlay = page.overlay(i);
      overlay.show->setChecked(i != 0);  // IOALARM starts on, the others off
      overlay.position->setCurrentIndex(1);
      overlay.left->setValue(700 + i);
      overlay.top->setValue(500 + i);
    }
    QTest::mouseClick(page.okButton(), Qt::LeftButton);
    return ResultOf(box);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(CSetting::GetInstance()->GetRestartFlag(), 0);

  const std::pair<const char*, const char*> keys[] = {
      {"WNDNUM", "1"},          {"RGB16", "1"},          {"WATERMARK", "1"},   {"IOALARM", "0"},
      {"OSDLEFT", "700"},       {"OSDTOP", "500"},       {"OSDPOS", "1"},      {"ACC", "1"},
      {"ACCOSDLEFT", "701"},    {"ACCOSDTOP", "501"},    {"ACCOSDPOS", "1"},   {"DRIVER", "1"},
      {"DRIVEROSDLEFT", "702"}, {"DRIVEROSDTOP", "502"}, {"DRIVEROSDPOS", "1"}};
  for (const auto& [key, value] : keys) EXPECT_EQ(Key("VIDEO", key), value) << key;
  EXPECT_EQ(Key("MAP", "FIXGPS"), "1");
  EXPECT_EQ(Key("MAP", "TRACKGPS"), "1");
  // The map type and the language were left alone, so they are saved as they stood at opening;
  // language index 1 is stored as 2.
  EXPECT_EQ(Key("MAP", "TYPE"), "0");
  EXPECT_EQ(Key("LANGUAGE", "LANG"), "2");

  Restart();
  CSetting* setting = CSetting::GetInstance();
  EXPECT_EQ(setting->GetWindowCount(), 1);
  EXPECT_EQ(setting->GetFixGps(), 1);
  EXPECT_EQ(setting->GetTrackGps(), 1);
  EXPECT_EQ(setting->GetWatermark(), 1);
  EXPECT_EQ(setting->GetRgb16(), 1);
  EXPECT_EQ(setting->GetIoAlarm(), 0);
  EXPECT_EQ(setting->GetAcc(), 1);
  EXPECT_EQ(setting->GetDriver(), 1);
  // The driver's overlay was the third in the loop, i = 2, hence 702 and 502.
  int left = 0, top = 0, position = 0;
  setting->GetDriverOsdPosition(left, top, position);
  EXPECT_EQ(left, 702);
  EXPECT_EQ(top, 502);
  EXPECT_EQ(position, 1);
  // With language and map type unchanged the log holds just these two entries; a change of either
  // adds 62 or 63, as the restart test shows.
  EXPECT_EQ(LogEntries(), (Log{{60, ""}, {61, ""}}));
}

TEST_F(SettingsBoxTest, PositionsOutsideTheirRangeKeepTheBoxOpen) {
  struct Case {
    int overlay;
    bool left;
    int value;
    const char* message;  // empty: accepted
  };
  // Tries each limit on both sides: 720 and 576 are accepted, 721 and 577 refused, as is -1.
  // QSpinBox clamps setValue to its own range, so the refused values get as far as the check on OK
  // only because the spin boxes allow more than the check does.
  const Case cases[] = {
      {0, true, 721, "The left position must lie between 0 and 720."},
      {0, true, 720, ""},
      {0, false, 577, "The top position must lie between 0 and 576."},
      {0, false, 576, ""},
      {1, true, -1, "The left position must lie between 0 and 720."},
      {1, false, 577, "The top position must lie between 0 and 576."},
      {2, true, 721, "The left position must lie between 0 and 720."},
      {2, false, 0, ""},
  };
  for (const Case& c : cases) {
    messages.clear();
    // Both pointers outlive the box, which is gone when RunSettings returns, so they are compared
    // afterwards but not followed.
    QWidget* focused = nullptr;
    QSpinBox* edit = nullptr;
    const int result = RunSettings([&](CDlgSettings& box) {
      const CConfigDlg::Overlay& overlay = box.SystemPage()->overlay(c.overlay);
      edit = c.left ? overlay.left : overlay.top;
      edit->setValue(c.value);
      QTest::mouseClick(box.SystemPage()->okButton(), Qt::LeftButton);
      focused = box.focusWidget();
      return ResultOf(box);
    });
    const bool accepted = *c.message == '\0';
    EXPECT_EQ(result, accepted ? IDOK : kStillOpen) << c.value;
    EXPECT_EQ(messages, accepted ? QStringList{} : QStringList{c.message});
    // A refusal must also move the focus to the field that caused it.
    if (!accepted) {
      EXPECT_EQ(focused, edit) << c.value;
    }
  }
}

TEST_F(SettingsBoxTest, CancelPutsBackWhatTheBoxChanged) {
  enum class Way { kCancelButton, kEscape, kCloseButton };
  // The whole configuration text is kept, so a change to a key that this test does not name is
  // caught too.
  const std::string before = ConfigText();
  for (Way way : {Way::kCancelButton, Way::kEscape, Way::kCloseButton}) {
    layouts_.clear();
    const int result = RunSettings([way](CDlgSettings& box) {
      CConfigDlg& page = *box.SystemPage();
      page.fixGpsCheck()->setChecked(true);
      page.overlay(1).left->setValue(5);
      page.languageBox()->setCurrentIndex(0);
      page.mapTypeBox()->setCurrentIndex(1);
      page.windowCountBox()->setCurrentIndex(2);
      // Setting the index alone reports no layout, so the handler is called directly. Index 2
      // gives mode 30, which the hook stores at once; cancelling must then ask for mode 20 again,
      // which makes the list {30, 20}.
      page.OnWindowCountChanged(2);
      if (way == Way::kCancelButton) QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
      if (way == Way::kEscape) QTest::keyClick(&box, Qt::Key_Escape);
      if (way == Way::kCloseButton)
        QTest::mouseClick(box.TitleBar()->CloseButton(), Qt::LeftButton);
      return ResultOf(box);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(layouts_, (std::vector<int>{30, 20})) << "the page shows the count at opening again";
    EXPECT_EQ(ConfigText(), before);
    EXPECT_EQ(CSetting::GetInstance()->GetRestartFlag(), 0);
  }
}

TEST_F(SettingsBoxTest, LanguageOrMapTypeChangeAsksForARestart) {
  struct Case {
    int language;  // list selection
    int mapEntry;  // 0 Google, 1 Baidu, 2 MapInfo
    bool restart;
    Log log;
  };
  // The first case selects what is already set, so nothing asks for a restart. The others change
  // the language, the map type or both, and each change adds its own log entry, 62 for the
  // language and 63 for the map type.
  const Case cases[] = {
      {1, 0, false, {{60, ""}, {61, ""}}},
      {2, 0, true, {{60, ""}, {61, ""}, {62, ""}}},
      {1, 1, true, {{60, ""}, {61, ""}, {63, ""}}},
      {0, 2, true, {{60, ""}, {61, ""}, {62, ""}, {63, ""}}},
  };
  for (const Case& c : cases) {
    // gtest has run SetUp once for the whole test; running it again gives each case fresh
    // settings, messages and log. Otherwise a language saved by one case would be the starting
    // point of the next.
    SetUp();
    const int result = RunSettings([&](CDlgSettings& box) {
      CConfigDlg& page = *box.SystemPage();
      page.languageBox()->setCurrentIndex(c.language);
      page.mapTypeBox()->setCurrentIndex(c.mapEntry);
      // The box's correction counts, whatever the new language's default.
      page.fixGpsCheck()->setChecked(true);
      page.watermarkCheck()->setChecked(true);
      // Enter on the System page acts as its OK button.
      QTest::keyClick(&box, Qt::Key_Return);
      return ResultOf(box);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CSetting::GetInstance()->GetRestartFlag(), c.restart ? 1 : 0);
    EXPECT_EQ(messages.size(), c.restart ? 1u : 0u);
    if (c.restart) {
      EXPECT_EQ(messages.front(), "The player restarts to apply the change.");
    }
    EXPECT_EQ(Key("LANGUAGE", "LANG"), std::to_string(c.language + 1));
    // The list order differs from the stored numbers: entry 0 is saved as 0, entry 1 as 3 and
    // entry 2 as 1.
    EXPECT_EQ(Key("MAP", "TYPE"), std::to_string(std::array{0, 3, 1}[c.mapEntry]));
    EXPECT_EQ(Key("MAP", "FIXGPS"), "1");
    EXPECT_EQ(Key("VIDEO", "WATERMARK"), "1");
    EXPECT_EQ(LogEntries(), c.log);
  }
}

TEST_F(SettingsBoxTest, UserTabShowsTheUserListToTheAdministratorOnly) {
  // The field checked chooses between a login with the password and merely setting the user; admin
  // is the standing the box must then grant, and prompts the number of further boxes it may open.
  struct Case {
    const char* user;
    const char* password;
    bool checked;
    bool admin;
    int prompts;
  };
  const Case cases[] = {
      {"admin", "418257", true, true, 0},
      // Logged in silently, no password given: asked for it, and refused.
      {"admin", "", false, false, 1},
      {"guest", "guest-pw", true, false, 0},
      {"guest", "", false, false, 0},
  };
  // The count is reset here because RunSettings adds to it without clearing it.
  for (const Case& c : cases) {
    otherBoxes_ = 0;
    if (c.checked)
      LogIn(c.user, c.password);
    else
      CUserMgr::GetInstance()->SetCurrentUser(c.user, c.password, false);
    RunSettings([&](CDlgSettings& box) {
      EXPECT_EQ(box.IsAdministrator(), c.admin) << c.user;
      QTest::mouseClick(box.UserTab(), Qt::LeftButton);
      EXPECT_FALSE(box.SystemPage()->isVisible());
      EXPECT_TRUE(box.PasswordPage()->isVisible());
      EXPECT_EQ(box.UserListPage()->isVisible(), c.admin) << c.user;
      EXPECT_EQ(box.PasswordPage()->LoginCheck()->isVisible(), c.admin) << c.user;
      EXPECT_EQ(box.PasswordPage()->Form().Name(), c.user);
      EXPECT_FALSE(box.PasswordPage()->Form().name->isEnabled());
      // Enter does nothing away from the System page.
      QTest::keyClick(&box, Qt::Key_Return);
      EXPECT_TRUE(box.isVisible());
      QTest::mouseClick(box.SystemTab(), Qt::LeftButton);
      EXPECT_TRUE(box.SystemPage()->isVisible());
      EXPECT_FALSE(box.PasswordPage()->isVisible());
      // RunSettings refuses the password prompt, so a second visit to the tab could prompt again.
      // The silent admin must still end with one prompt, not two.
      QTest::mouseClick(box.UserTab(), Qt::LeftButton);  // asked once a box
      return int(IDCANCEL);
    });
    EXPECT_EQ(otherBoxes_, c.prompts) << c.user;
  }
}

// A remembered password that cannot be cleared from its file stays
// remembered: the user is told so and the button stays for another try.
TEST_F(SettingsBoxTest, ClearingTheSavedPasswordThatCannotBeWrittenKeepsTheButton) {
  CSetting* setting = CSetting::GetInstance();
  PasswordEntry entry{};
  // Only the four letters are copied; the zeroed entry supplies the end of the string.
  std::memcpy(entry.text, "kept", 4);
  ASSERT_TRUE(setting->AddPassword(entry, true));
  // The file is replaced by a rename, which a folder in its place refuses
  // (file modes would not stop the root user the tests may run as).
  const std::string file = setting->GetPasswordFilePath();
  // The file has to go first, since create_directories fails where a part of the path is a regular
  // file. The inner folder keeps the new folder from being empty.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file + "/in-the-way");
  RunSettings([&](CDlgSettings& box) {
    CCxTextButton* clear = box.SystemPage()->clearPasswordButton();
    EXPECT_TRUE(clear->isEnabled());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"The saved password could not be cleared:\n" +
                                    QString::fromStdString(file)});
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(setting->HasSavedPassword());
    EXPECT_EQ(setting->GetPasswordList().size(), 1u) << "still in use in this run";

    messages.clear();
    // With the folder out of the way the second click, in the same box, must succeed: no message,
    // the button disabled and a new file without entries.
    std::filesystem::remove_all(file);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_EQ(std::filesystem::file_size(file), 16u) << "the header alone";
    return int(IDCANCEL);
  });
  EXPECT_FALSE(setting->HasSavedPassword());
  EXPECT_TRUE(setting->GetPasswordList().empty());
}

TEST_F(SettingsBoxTest, MainWindowOpensTheBoxAndClosesForARestart) {
  CQuillonDlg main(std::make_unique<CEmptyPages>());
  main.show();
  int opened = 0;
  // Other boxes are refused and not counted, so opened tells how often the button brought up the
  // settings box.
  onBox = [&](QDialog& box) {
    auto* settings = dynamic_cast<CDlgSettings*>(&box);
    if (!settings) return int(QDialog::Rejected);
    ++opened;
    // Another map type is the change that calls for the restart.
    settings->SystemPage()->mapTypeBox()->setCurrentIndex(2);
    settings->SystemPage()->OnOK();
    return ResultOf(box);
  };
  QTest::mouseClick(main.Top()->Button(1187), Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(CSetting::GetInstance()->GetRestartFlag(), 1);
  // Pending events run before the window is looked at, so that a close still waiting in the queue
  // has taken effect.
  ProcessEvents();
  EXPECT_FALSE(main.isVisible()) << "closed without asking";
  // The only message is the restart notice, so the window put no question of its own before
  // closing.
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
