// The main window with its real pages: a searched medium reaches the video
// page's picker, a picked group plays on the video page with the map and the
// charts following it, and full screen is left with Esc on the page. On the
// file page the medium fills the list and the thumbnails, a double click on
// a sorted row or a thumbnail plays that group, and the page's boxes open
// through the hooks the page host sets.
#include "app/shell/main_pages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>
#include <algorithm>
#include <filesystem>

#include "app/browser/dlg_file_channel.h"
#include "app/browser/dlg_file_list.h"
#include "app/browser/dlg_file_type.h"
#include "app/browser/dlg_panel_file.h"
#include "app/browser/dlg_panel_log.h"
#include "app/browser/dlg_preview.h"
#include "app/browser/wnd_preview.h"
#include "app/core/setting.h"
#include "app/core/user_mgr.h"
#include "app/export/dlg_multi_convert.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/wnd_channel_record.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_sensor.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/playback/wnd_picker.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/shell/config_dlg.h"
#include "app/shell/dlg_login.h"
#include "app/shell/dlg_record_config.h"
#include "app/shell/dlg_settings.h"
#include "app/shell/dlg_top.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/program_window_test.h"
#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/shell_messages.h"
#include "app/ui/super_list.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_frame.h"
#include "app/ui/wnd_img.h"
#include "app/ui/x_list_ctrl.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"
#include "tests/support/program_test_support.h"
#include "tools/medium/medium_generator.h"

namespace {

using MainPagesTest = ProgramWindowTest;

// The main window on the generated medium, once its loading pass has ended.
class FilePageTest : public MainPagesTest {
 protected:
  void SetUp() override {
    MainPagesTest::SetUp();
    main_ = std::make_unique<CQuillonDlg>(std::make_unique<CMainPages>());
    main_->resize(1200, 760);
    main_->show();
    file_ = static_cast<CMainPages*>(main_->Pages())->FilePanel();
    ASSERT_EQ(main_->OpenFolder(GeneratedMedium(), true), 1);
    ASSERT_TRUE(
        PumpUntil([&] { return !main_->VideoGroups().empty() && !main_->IsLoadingVisible(); }));
  }
  void TearDown() override {
    main_->done(0);
    main_.reset();
    MainPagesTest::TearDown();
  }

  // Latest start first: the list's rows run against its groups.
  void SortByStartDescending() {
    file_->FileList()->List()->OnColumnClick(1);
    file_->FileList()->List()->OnColumnClick(1);
  }

  std::unique_ptr<CQuillonDlg> main_;
  CDlgPanelFile* file_ = nullptr;
};

TEST_F(FilePageTest, ListAndThumbnailsShowTheMediumAndADoubleClickPlaysTheGroupShown) {
  EXPECT_EQ(main_->Pages()->Page(0), file_);
  EXPECT_EQ(main_->CurrentPage(), 0);
  const std::vector<FileGroupRecord>& groups = main_->Results().groups;
  ASSERT_EQ(groups.size(), 2u) << "the first day's two periods";
  CDlgFileList* list = file_->FileList();
  EXPECT_EQ(list->List()->GetItemCount(), 2);
  CDlgPreview* preview = file_->Preview();
  ASSERT_TRUE(PumpUntil([&] { return !preview->IsPassRunning(); }));
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(preview->Cell(k)->GetGroupIndex(), k);
    const QString picture = preview->Cell(k)->GetImageWindow()->ImagePath();
    EXPECT_TRUE(picture.endsWith(".bmp") && !picture.contains("video_bk")) << k;
    EXPECT_FALSE(QImage(picture).isNull()) << k;
  }

  CDlgVideo* video = static_cast<CMainPages*>(main_->Pages())->VideoPanel()->Video();
  SortByStartDescending();
  const int shown = list->GroupOfRow(0);
  ASSERT_EQ(shown, 1);
  QTreeWidget* tree = list->List();
  const QRect row = tree->visualItemRect(tree->topLevelItem(0));
  // An item view takes a double click on the row its press chose.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(PumpUntil([&] { return video->IsOpen(); }));
  EXPECT_EQ(video->CurrentGroup(), shown);
  EXPECT_TRUE(PumpUntil([&] { return main_->CurrentPage() == 1; }));
  EXPECT_EQ(list->Groups()[shown].played, 1) << "the played mark reaches the file list";
  EXPECT_EQ(list->Groups()[0].played, 0);

  main_->Pages()->StopPlayback();
  main_->ShowPage(0);
  QTest::mouseDClick(preview->Cell(0)->GetImageWindow(), Qt::LeftButton);
  // The two-second group may have ended, and the next begun, by now: its
  // played mark stays.
  ASSERT_TRUE(PumpUntil([&] { return main_->Results().groups[0].played == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return main_->CurrentPage() == 1; }));
}

TEST_F(FilePageTest, ThePagesBoxesOpenThroughTheMainWindow) {
  QStringList batch_groups;
  int record_boxes = 0;
  int folder_choosers = 0;
  CDialogAnswer answer([&](QDialog& box) {
    if (auto* batch = dynamic_cast<CDlgMultiConvert*>(&box)) {
      batch->show();
      for (int row = 0; row < batch->List()->GetItemCount(); ++row)
        batch_groups << batch->List()->GetItemText(row, CDlgMultiConvert::kGroup);
      return int(IDCANCEL);
    }
    if (dynamic_cast<CDlgRecordConfig*>(&box)) ++record_boxes;
    if (dynamic_cast<QFileDialog*>(&box)) {
      ++folder_choosers;
      return int(QDialog::Rejected);
    }
    return int(IDOK);
  });
  CDlgFileList* list = file_->FileList();
  SortByStartDescending();
  list->List()->topLevelItem(0)->setSelected(true);
  list->OnBatchConvert();
  // Two channels a group: one row each, under the group the user chose.
  EXPECT_EQ(batch_groups.join(","), "Group2,Group2");

  file_->Criteria()->OnIoSettings();
  EXPECT_EQ(record_boxes, 1);

  file_->Criteria()->OnChooseFolder();
  EXPECT_TRUE(PumpUntil([&] { return folder_choosers == 1; }));
}

TEST_F(MainPagesTest, PickedGroupPlaysOnTheVideoPageAndEscLeavesFullScreen) {
  CQuillonDlg main(std::make_unique<CMainPages>());
  main.resize(1200, 760);
  main.show();
  auto* pages = static_cast<CMainPages*>(main.Pages());
  CDlgPanelVideo* panel = pages->VideoPanel();
  EXPECT_EQ(main.Pages()->MapHost(), panel->MapHost()->GetInnerWindow());
  EXPECT_EQ(&main.Pages()->Telemetry(), static_cast<CTelemetryView*>(panel));

  ASSERT_EQ(main.OpenFolder(GeneratedMedium(), true), 1);
  ASSERT_TRUE(PumpUntil([&] { return !main.VideoGroups().empty(); }));
  const int groups = static_cast<int>(main.VideoGroups().size());
  EXPECT_EQ(panel->Picker()->Picker()->GetCount(), std::max(groups, 10));
  EXPECT_FALSE(panel->Picker()->Picker()->GetItem(0).placeholder);

  PostWindowMessage(&main, UM_PICKER_SELECT, 1, 0);
  CDlgVideo* video = panel->Video();
  ASSERT_TRUE(PumpUntil([&] { return video->IsOpen(); }));
  EXPECT_EQ(video->CurrentGroup(), 1);
  EXPECT_TRUE(PumpUntil([&] { return main.CurrentPage() == 1; })) << "the page shows itself";
  // Two seconds of pictures: the last comes at 1.96 s.
  EXPECT_EQ(main.Pages()->Telemetry().GetFileInfo().durationMs, 1960u);
  EXPECT_EQ(panel->Picker()->Picker()->GetSelected(), 1);

  main.ToggleFullScreen();
  EXPECT_TRUE(panel->IsFullScreen());
  EXPECT_EQ(panel->Video()->size(), panel->size());
  QTest::keyClick(panel, Qt::Key_Escape);
  EXPECT_FALSE(main.IsFullScreen());
  EXPECT_FALSE(panel->IsFullScreen());
  EXPECT_TRUE(main.isVisible()) << "Esc in full screen does not close";
  main.Pages()->StopPlayback();
  EXPECT_FALSE(video->IsOpen());
  main.done(0);
}

// A layout picked on the video page that is none of the settings' plain
// grids comes back whole when the settings box is cancelled after a new
// cell count was shown.
TEST_F(MainPagesTest, SettingsCancelPutsTheVideoPagesOwnLayoutBack) {
  CQuillonDlg main(std::make_unique<CMainPages>());
  main.resize(1200, 760);
  main.show();
  CDlgVideo* video = static_cast<CMainPages*>(main.Pages())->VideoPanel()->Video();
  QTest::mouseClick(main.Top()->Button(1114), Qt::LeftButton);
  struct Case {
    int button;
    int mode;
  };
  for (const Case c :
       {Case{CDlgCtrlBar::kFourLowerWindows, 21}, Case{CDlgCtrlBar::kTwoWindows, 81}}) {
    QTest::mouseClick(video->ControlBar()->Button(c.button), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return video->Layout().Mode() == c.mode; }));
    int shownInBox = 0;
    CDialogAnswer answer([&](QDialog& box) {
      auto* settings = dynamic_cast<CDlgSettings*>(&box);
      if (!settings) return int(QDialog::Rejected);
      settings->show();
      QComboBox* count = settings->SystemPage()->windowCountBox();
      EXPECT_EQ(count->currentIndex(), 1) << "two cells a side";
      QTest::keyClick(count, Qt::Key_Down);
      shownInBox = video->Layout().Mode();
      QTest::mouseClick(settings->SystemPage()->cancelButton(), Qt::LeftButton);
      return settings->result();
    });
    main.OpenSettings();
    EXPECT_EQ(shownInBox, 30) << "nine cells while the box is open";
    EXPECT_EQ(video->Layout().Mode(), c.mode);
    EXPECT_EQ(CSetting::GetInstance()->GetLayoutMode(), c.mode);
    EXPECT_EQ(CSetting::GetInstance()->GetWindowCount(), 2);
  }
  main.done(0);
}

// "admin" started without the login box gives the password when the log
// page's operate log shows: the right one brings every user's rows and the
// database buttons, a wrong one only the failure text.
TEST_F(MainPagesTest, AdministratorStartedWithoutLoginGivesThePasswordForTheOperateLog) {
  CUserMgr* users = CUserMgr::GetInstance();
  ASSERT_TRUE(users->AddUser("admin", "admin-secret"));
  ASSERT_TRUE(users->AddUser("guest", "guest-secret"));
  for (const bool right : {false, true}) {
    users->SetCurrentUser("admin", "", false);
    CQuillonDlg main(std::make_unique<CMainPages>());
    main.resize(1200, 760);
    main.show();
    auto* log = static_cast<CDlgPanelLog*>(main.Pages()->Page(2));
    QStringList messages;
    int prompts = 0;
    CDialogAnswer answer([&](QDialog& box) {
      if (auto* tip = dynamic_cast<CDlgMsgTip*>(&box)) {
        messages << tip->Text();
        return int(IDOK);
      }
      auto* login = dynamic_cast<CDlgLogin*>(&box);
      if (!login) return int(QDialog::Rejected);
      ++prompts;
      EXPECT_TRUE(login->IsConfirming());
      login->PasswordBox()->setText(right ? "admin-secret" : "wrong");
      login->OnOK();
      return login->result();
    });
    QTest::mouseClick(main.Top()->Button(1201), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return log->isVisible(); }));
    EXPECT_EQ(prompts, 0) << "the device logs need no rights";
    QTest::keyClick(static_cast<QComboBox*>(log->Control(1141)), Qt::Key_Down);
    ASSERT_TRUE(log->IsOperateMode());
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(users->IsCurrentUserAdmin(), right);
    auto* names = static_cast<QComboBox*>(log->Control(1269));
    QStringList shown;
    for (int i = 0; i < names->count(); ++i) shown << names->itemText(i);
    const QStringList expected =
        right ? QStringList{"All", "admin", "guest"} : QStringList{"admin"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(log->Control(1306)->isVisible(), right);
    EXPECT_EQ(log->Control(1307)->isVisible(), right);
    const QStringList failure{"Please enter a valid user name and password."};
    EXPECT_EQ(messages, right ? QStringList{} : failure);
    main.done(0);
  }
  users->DeleteUser("guest");
  users->DeleteUser("admin");
  users->SetCurrentUser("", "", false);
}

// A played group's telemetry, read by the engine's reader and handed on by
// the main window, reaches every chart of the video page: the vehicle drives
// at 60 km/h, alarm input 1 is on throughout and input 2 every other second;
// the samples chart has the day's device events, and the file page's
// channel bars the groups.
TEST_F(MainPagesTest, TelemetryOfAPlayingGroupReachesEveryChart) {
  MediumOptions options = SmallMediumOptions("", 2, 20, 2);
  options.start = SYSTEMTIME{2013, 5, 3, 1, 10, 0, 0, 0};
  options.eventLogs = "tesk";
  const std::string root = MakeMedium("charts-medium", options);
  ASSERT_FALSE(HasFailure());

  CQuillonDlg main(std::make_unique<CMainPages>());
  main.resize(1200, 760);
  main.show();
  auto* pages = static_cast<CMainPages*>(main.Pages());
  CDlgCurve* charts = pages->VideoPanel()->Charts();
  ASSERT_EQ(main.OpenFolder(root, true), 1);
  ASSERT_TRUE(PumpUntil([&] { return !main.VideoGroups().empty() && !main.IsLoadingVisible(); }));
  ASSERT_EQ(main.Results().groups.size(), 2u);
  ASSERT_EQ(main.Results().groups[1].set.alarm, 1);
  CWndChannelRecord* bars = pages->FilePanel()->Channels()->Chart();
  EXPECT_EQ(bars->GetLaneCount(), 4);
  EXPECT_EQ(bars->Lane(1).Spans().size(), 2u);
  EXPECT_TRUE(bars->Lane(2).IsEmpty()) << "only two channels recorded";

  PostWindowMessage(&main, UM_PICKER_SELECT, 1, 0);
  CDlgVideo* video = pages->VideoPanel()->Video();
  ASSERT_TRUE(PumpUntil([&] { return video->IsOpen(); }));
  EXPECT_EQ(charts->SpeedChart()->Scale().GetLevelName(), "5M");
  const auto& speeds = charts->SpeedChart()->Curve().Points();
  ASSERT_TRUE(PumpUntil([&] { return speeds.size() >= 4; }));
  // Paused, the charts hold still once the records on their way have come.
  video->OnCommand(CDlgCtrlBar::kPlay);
  ASSERT_TRUE(video->Player().IsPaused());
  ASSERT_TRUE(PumpUntil([&] {
    return charts->SensorChart()->GetSampleCount() == static_cast<int>(speeds.size()) &&
           charts->TemplateChart()->Series(0).GetCount() == static_cast<int>(speeds.size()) &&
           charts->InputChart()->Lane(0).Samples().size() == speeds.size();
  })) << speeds.size() << " speeds";

  const int start = 10 * 3600 + 1 * 60 + 20;  // the second period: 10:01:20
  for (const CurvePoint& p : speeds) {
    EXPECT_EQ(p.value, 60);
    EXPECT_GE(p.time, start);
    EXPECT_LE(p.time, start + 20);
  }
  EXPECT_EQ(charts->SpeedChart()->Curve().GetYMax(), 210);
  for (const PulseSample& s : charts->InputChart()->Lane(0).Samples()) EXPECT_EQ(s.state, 1);
  const auto& input2 = charts->InputChart()->Lane(1).Samples();
  EXPECT_TRUE(std::any_of(input2.begin(), input2.end(), [](auto& s) { return s.state == 1; }));
  EXPECT_TRUE(std::any_of(input2.begin(), input2.end(), [](auto& s) { return s.state == 0; }));
  EXPECT_FALSE(charts->TemplateChart()->VisibleEventSeconds(0, 86400).empty())
      << "the device log's events of the day";
  main.Pages()->StopPlayback();
  EXPECT_EQ(charts->SensorChart()->GetSampleCount(), 0);
  main.done(0);
  std::filesystem::remove_all(root);
}

}  // namespace
