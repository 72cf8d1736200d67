// The messages of the main window that cross from one page to another, each
// driven through the real main window with its real pages on the generated
// medium, and checked on the page that receives its effect.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <filesystem>

#include "app/browser/dlg_file_channel.h"
#include "app/browser/dlg_file_list.h"
#include "app/browser/dlg_file_type.h"
#include "app/browser/dlg_panel_file.h"
#include "app/browser/dlg_preview.h"
#include "app/browser/thumbnail_pass.h"
#include "app/browser/wnd_preview.h"
#include "app/core/setting.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/dlg_password.h"
#include "app/playback/wnd_channel_record.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_picker.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/shell/main_pages.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/program_window_test.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_loading.h"
#include "app/ui/message_box_types.h"
#include "app/ui/shell_messages.h"
#include "app/ui/static_progress.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_img.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"
#include "tests/support/program_test_support.h"
#include "tools/medium/medium_generator.h"

namespace {

int SecondOfDay(const SYSTEMTIME& t) { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; }

class PageMessagesTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    main_ = std::make_unique<CQuillonDlg>(std::make_unique<CMainPages>());
    main_->resize(1200, 760);
    main_->show();
    pages_ = static_cast<CMainPages*>(main_->Pages());
    file_ = pages_->FilePanel();
    video_ = pages_->VideoPanel();
  }
  void TearDown() override {
    main_->done(0);
    main_.reset();
    ProgramWindowTest::TearDown();
  }

  // The loading pass ends whatever it made: the box hides once it did.
  void SearchMedium(const std::string& folder = GeneratedMedium()) {
    ASSERT_EQ(main_->OpenFolder(folder, true), 1);
    ASSERT_TRUE(
        PumpUntil([&] { return !main_->VideoGroups().empty() && !main_->IsLoadingVisible(); }));
    ASSERT_EQ(main_->Results().groups.size(), 2u) << "the first day's two periods";
  }
  // The group with that first member was opened on the video page, which
  // shows. Its played mark stays when a short group has ended since.
  void ExpectPlays(const std::string& first) {
    ASSERT_TRUE(PumpUntil([&] {
      for (const FileGroupRecord& group : main_->Results().groups)
        if (FirstMemberPath(group) == first && group.played) return true;
      return false;
    })) << first;
    EXPECT_TRUE(PumpUntil([&] { return main_->CurrentPage() == 1; }));
    EXPECT_TRUE(video_->isVisible());
  }
  std::string FirstOf(size_t group) const {
    return FirstMemberPath(main_->Results().groups[group]);
  }
  // The criteria keep the groups that start from start on, that day.
  void ApplyCriteriaFrom(const SYSTEMTIME& start) {
    CDlgFileType* criteria = file_->Criteria();
    const QDate day(start.wYear, start.wMonth, start.wDay);
    static_cast<QDateEdit*>(criteria->Control(1217))->setDate(day);
    static_cast<QTimeEdit*>(criteria->Control(1194))
        ->setTime(QTime(start.wHour, start.wMinute, start.wSecond));
    static_cast<QDateEdit*>(criteria->Control(1195))->setDate(day);
    static_cast<QTimeEdit*>(criteria->Control(1196))->setTime(QTime(23, 59, 59));
    PostWindowMessage(main_.get(), UM_FILE_PANEL_COMMAND, kPanelApplyCriteria, 0);
    ASSERT_TRUE(PumpUntil([&] { return main_->VideoGroups().size() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return !main_->IsLoadingVisible(); }));
  }

  std::unique_ptr<CQuillonDlg> main_;
  CMainPages* pages_ = nullptr;
  CDlgPanelFile* file_ = nullptr;
  CDlgPanelVideo* video_ = nullptr;
};

// UM_SEARCH_DONE hands the groups to the video page, whose picker shows each
// group's picture once the loading pass made it; a criteria search later
// keeps the pictures of the groups it still lists.
TEST_F(PageMessagesTest, SearchDoneFillsThePickerWithTheGroupsPictures) {
  SearchMedium();
  const CSearchResultModel& model = main_->Model();
  CWndPicker* picker = video_->Picker()->Picker();
  for (size_t k = 0; k < 2; ++k) {
    const std::string picture = model.Thumbnail(k);
    ASSERT_FALSE(picture.empty()) << k;
    EXPECT_EQ(picker->GetItem(static_cast<int>(k)).image_path.toStdString(), picture) << k;
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull()) << k;
  }
  if (const char* shots = std::getenv("TARNVIEW_SCREENSHOTS")) {
    main_->ShowPage(1);
    main_->grab().save(QString(shots) + "/video_page_picker.png");
  }

  const std::string kept = model.Thumbnail(1);
  ApplyCriteriaFrom(main_->Results().groups[1].set.start);
  EXPECT_EQ(model.Thumbnail(1), kept) << "a group still listed keeps its picture";
  EXPECT_EQ(file_->Preview()->Picture(0), kept);
  EXPECT_EQ(picker->GetItem(0).image_path.toStdString(), kept);
}

// ".avi" recordings of two periods on one day, with the device's event log:
// their format announces six input names.
const std::string& AviMedium() {
  static const std::string root = [] {
    MediumOptions options = SmallMediumOptions("", 2, 2, 2);
    options.formats = {"avi"};
    options.eventLogs = "tesk";
    return MakeMedium("avi-medium", options);
  }();
  return root;
}

// UM_DAYS_FOUND gives the samples chart the search's device events and the
// inputs chart the recorder's input names: a lane for each name announced,
// labelled with it.
TEST_F(PageMessagesTest, DaysFoundReachTheCharts) {
  SearchMedium(AviMedium());
  const SearchResults& results = main_->Results();
  ASSERT_FALSE(results.events.empty());
  CWndCurveTemplate* samples = video_->Charts()->TemplateChart();
  FileInfo day{};
  day.start = results.groups[0].set.start;
  samples->SetDay(day);
  EXPECT_FALSE(samples->VisibleEventSeconds(0, 86400).empty());
  CWndIO* inputs = video_->Charts()->InputChart();
  const int32_t announced = results.ioNames.count;  // by value: the block is packed
  ASSERT_EQ(announced, 6);
  ASSERT_EQ(inputs->GetLaneCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(inputs->Lane(i).GetLabel(), QString("input%1").arg(i + 1)) << i;
  if (const char* shots = std::getenv("TARNVIEW_SCREENSHOTS")) {
    main_->ShowPage(1);
    video_->Charts()->ShowChart(CDlgCurve::kTemplateChart);
    samples->SelectSeries(2000);
    main_->grab().save(QString(shots) + "/video_page_events.png");
  }
}

// UM_PLAY_AT: a double click on the file page's channel bars plays the group
// of that moment on the video page, from that moment.
TEST_F(PageMessagesTest, DoubleClickOnTheChannelBarsPlaysThatMoment) {
  SearchMedium();
  CWndChannelRecord* bars = file_->Channels()->Chart();
  ASSERT_FALSE(bars->AllLane().IsEmpty());
  for (int i = 0; i < 20; ++i) bars->ZoomIn();
  const SYSTEMTIME start = main_->Results().groups[1].set.start;
  bars->SetCursorTime(SecondOfDay(start) + 1);
  const RECT marker = bars->MarkerRect();
  const RECT data = bars->DataRect();
  const QPoint at((marker.left + marker.right) / 2, (data.top + data.bottom) / 2);
  QTest::mouseDClick(bars, Qt::LeftButton, {}, at);
  ASSERT_EQ(static_cast<int>(bars->Scale().GetCursor()), SecondOfDay(start) + 1);
  ExpectPlays(FirstOf(1));
  EXPECT_EQ(main_->Results().groups[0].played, 0);
  EXPECT_GE(video_->Video()->ControlBar()->Progress()->GetPos(), 1000) << "from that moment";
  if (const char* shots = std::getenv("TARNVIEW_SCREENSHOTS"))
    main_->grab().save(QString(shots) + "/video_page_play_at.png");
}

// UM_FILE_LIST_NOTIFY: a double-clicked row plays its group even when the
// criteria left it out of the video page's list; the file list marks it.
TEST_F(PageMessagesTest, AFilteredOutRowPlaysWhenDoubleClicked) {
  SearchMedium();
  ApplyCriteriaFrom(main_->Results().groups[1].set.start);
  PostWindowMessage(main_.get(), UM_FILE_LIST_NOTIFY, kFileListDoubleClick, 0);
  ExpectPlays(FirstOf(0));
  EXPECT_TRUE(PumpUntil([&] { return file_->FileList()->Groups()[0].played == 1; }));
  EXPECT_EQ(main_->Results().groups[0].played, 1);
}

// UM_PREVIEW_OPEN: a double-clicked thumbnail plays its group of the
// filtered list.
TEST_F(PageMessagesTest, ADoubleClickedThumbnailPlaysItsGroupOfTheFilteredList) {
  SearchMedium();
  ApplyCriteriaFrom(main_->Results().groups[1].set.start);
  main_->ShowPage(0);
  CDlgPreview* preview = file_->Preview();
  ASSERT_TRUE(PumpUntil([&] { return preview->Cell(0)->GetGroupIndex() == 0; }));
  QTest::mouseDClick(preview->Cell(0)->GetImageWindow(), Qt::LeftButton);
  ExpectPlays(FirstOf(1));
}

// UM_SWITCH_PAGE: the title bar's tabs show their pages.
TEST_F(PageMessagesTest, SwitchPageShowsThePageOfTheTab) {
  const struct {
    uintptr_t tab;
    int page;
  } cases[] = {{kTabVideoPage, 1}, {kTabLogPage, 2}, {kTabFilePage, 0}, {4711, 0}};
  for (const auto& c : cases) {
    PostWindowMessage(main_.get(), UM_SWITCH_PAGE, c.tab, 0);
    ASSERT_TRUE(PumpUntil([&] { return main_->CurrentPage() == c.page; })) << c.tab;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(main_->Pages()->Page(n)->isVisible(), n == c.page);
  }
}

// UM_LOADING_DONE: a recording opened by name plays once its period was
// searched and loaded, and the criteria work again.
TEST_F(PageMessagesTest, LoadingDonePlaysTheFileOpenedByName) {
  SearchMedium();
  const std::string file = FirstMemberPath(main_->Results().groups[1]);
  main_->OpenRecordingFile(file);
  ExpectPlays(file);
  EXPECT_TRUE(main_->PendingFile().empty());
  EXPECT_FALSE(main_->IsLoadingVisible());
  EXPECT_TRUE(file_->Criteria()->Box(0)->isEnabled());
}

// Encrypted ".264" recordings of one period and of two (the first the same
// as the one), made once; periods is 1 or 2.
const std::string& LockedMedium(int periods) {
  static const std::vector<std::string> roots = [] {
    std::vector<std::string> made;
    for (int n = 1; n <= 2; ++n) {
      MediumOptions options = SmallMediumOptions(
          std::filesystem::path(std::getenv("HOME")) / ("locked-medium-" + std::to_string(n)), 2, 2,
          n);
      std::filesystem::remove_all(options.root);
      options.password = "secret";
      MediumResult result;
      std::string error;
      EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
      made.push_back(options.root + "/");
    }
    return made;
  }();
  return roots[periods - 1];
}

// UM_PICKER_SELECT on an encrypted group while a search of its folder runs,
// which has grown a second period meanwhile: the search ends while the
// password prompt is open and hands every page a longer list. The group
// still plays with the right password, as the group of the new list, or
// nothing does once the prompt is cancelled; and no page reads a list it
// replaced.
TEST_F(PageMessagesTest, ASearchEndingWhileThePasswordPromptIsOpenLeavesNoPageBehind) {
  CSetting* setting = CSetting::GetInstance();
  const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "growing";
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right password" : "cancelled");
    setting->ClearSavedPassword();
    std::filesystem::remove_all(folder);
    std::filesystem::copy(LockedMedium(1), folder, std::filesystem::copy_options::recursive);
    ASSERT_EQ(main_->OpenFolder(folder.string() + "/", true), 1);
    ASSERT_TRUE(
        PumpUntil([&] { return !main_->VideoGroups().empty() && !main_->IsLoadingVisible(); }));
    ASSERT_EQ(main_->VideoGroups().size(), 1u);
    const std::string first = FirstOf(0);

    // The pages keep the lists before until the new search ends.
    std::filesystem::copy(
        LockedMedium(2), folder,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    int replaced = 0;
    const auto heard = main_->Model().Subscribe([&](CSearchResultModel::Change change, size_t) {
      replaced += change == CSearchResultModel::Change::kResults;
    });
    ASSERT_EQ(main_->OpenFolder(folder.string() + "/", true), 1);
    int asked = 0;
    CDialogAnswer answer([&](QDialog& box) {
      ++asked;
      auto& prompt = dynamic_cast<CDlgPassword&>(box);
      // What the prompt's own loop would deliver.
      EXPECT_TRUE(PumpUntil([&] { return replaced > 0 && !main_->IsLoadingVisible(); }));
      EXPECT_EQ(main_->VideoGroups().size(), 2u) << "the search's end reached the pages";
      if (!right) return IDCANCEL;
      QTest::keyClicks(prompt.PasswordEdit(), "secret");
      prompt.SaveBox()->setChecked(false);
      prompt.OnOK();
      return prompt.result();
    });
    PostWindowMessage(main_.get(), UM_PICKER_SELECT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return asked > 0; }));
    ProcessEvents();
    EXPECT_EQ(asked, 1);
    CDlgVideo* video = video_->Video();
    EXPECT_EQ(video->IsOpen(), right);
    if (right) {
      ExpectPlays(first);
      EXPECT_EQ(FirstMemberPath(video->GetGroups()[video->CurrentGroup()]), first);
    }
    video->StopPlayback();
  }
  setting->ClearSavedPassword();
}

}  // namespace
