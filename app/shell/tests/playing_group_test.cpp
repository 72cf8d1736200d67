// The group that plays on the video page, driven through the real main
// window: one group is opened at a time, whatever asks to play while the
// password prompt of an encrypted group is open, and the group that plays
// stays the one the page's commands and the operate log speak of when a
// search from the file page hands over a new list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <filesystem>

#include "app/browser/dlg_file_type.h"
#include "app/browser/dlg_panel_file.h"
#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/export/dlg_convert.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_password.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/shell/main_pages.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/program_window_test.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/message_box_types.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"
#include "tests/support/program_test_support.h"
#include "tools/medium/medium_generator.h"

namespace {

using Bar = CDlgCtrlBar;
using LogEntries = std::vector<std::pair<int, std::string>>;

constexpr char kPassword[] = "secret";

// One day's periods of ".264" recordings of two channels; a period lasts long
// enough that none ends, and the next begins, while a test looks.
std::string LongMedium(const std::string& folder, int periods, const SYSTEMTIME& start,
                       const std::string& password = {}) {
  MediumOptions options = SmallMediumOptions("", 2, 40, periods);
  options.start = start;
  options.password = password;
  return MakeMedium(folder, options);
}

class PlayingGroupTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    CSetting::GetInstance()->ClearSavedPassword();
  }
  void TearDown() override {
    CSetting::GetInstance()->ClearSavedPassword();
    ProgramWindowTest::TearDown();
  }

  void Open() {
    main_ = std::make_unique<CQuillonDlg>(std::make_unique<CMainPages>());
    main_->resize(1200, 760);
    main_->show();
    video_ = static_cast<CMainPages*>(main_->Pages())->VideoPanel()->Video();
  }
  // The main window closes and goes, as at the program's end.
  void Close() {
    main_->done(0);
    main_.reset();
  }

  // The folder's groups reach the pages and the loading pass ends.
  void Search(const std::string& folder, size_t groups) {
    ASSERT_EQ(main_->OpenFolder(folder, true), 1);
    ASSERT_TRUE(
        PumpUntil([&] { return !main_->VideoGroups().empty() && !main_->IsLoadingVisible(); }));
    ASSERT_EQ(main_->Results().groups.size(), groups);
  }

  // The file page's criteria keep the groups that start from the first's
  // start to the last's.
  void Filter(size_t first, size_t last) {
    const SYSTEMTIME from = main_->Results().groups[first].set.start;
    const SYSTEMTIME to = main_->Results().groups[last].set.start;
    CDlgFileType* criteria = static_cast<CMainPages*>(main_->Pages())->FilePanel()->Criteria();
    static_cast<QDateEdit*>(criteria->Control(1217))
        ->setDate(QDate(from.wYear, from.wMonth, from.wDay));
    static_cast<QTimeEdit*>(criteria->Control(1194))
        ->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
    static_cast<QDateEdit*>(criteria->Control(1195))->setDate(QDate(to.wYear, to.wMonth, to.wDay));
    static_cast<QTimeEdit*>(criteria->Control(1196))
        ->setTime(QTime(to.wHour, to.wMinute, to.wSecond));
    criteria->OnSearch();
    // The criteria work again once the new list's loading pass has ended.
    ASSERT_TRUE(PumpUntil([&] {
      return main_->VideoGroups().size() == last - first + 1 && !main_->IsLoadingVisible() &&
             criteria->Box(0)->isEnabled();
    }));
  }

  // The page plays a group whose pictures have come.
  bool Playing() {
    const std::string probe = MakeTempFolder() + "probe.bmp";
    return PumpUntil([&] { return video_->Player().CaptureBmp(probe, 0); });
  }

  std::string FirstOf(size_t group) const {
    return FirstMemberPath(main_->Results().groups[group]);
  }
  std::string CurrentFirst() const {
    const int current = video_->CurrentGroup();
    return current == CDlgVideo::kNoGroup ? std::string()
                                          : FirstMemberPath(video_->GetGroups()[current]);
  }

  std::unique_ptr<CQuillonDlg> main_;
  CDlgVideo* video_ = nullptr;
};

// A recording opened by name is searched while the user picks an encrypted
// group: its search ends while that group's password prompt is open and asks
// for the recording to play. The request waits for the prompt: once it
// closes, answered right or cancelled, the recording plays, in the one
// engine the page holds, which stop reaches; and the window closes with no
// engine left drawing into its cells.
TEST_F(PlayingGroupTest, AFileAskedForWhileThePromptIsOpenPlaysOnceItCloses) {
  const std::string locked = LongMedium("locked-one", 1, {2013, 5, 3, 1, 9, 0, 0, 0}, kPassword);
  const std::string plain = LongMedium("plain-one", 1, {2013, 5, 4, 2, 11, 0, 0, 0});
  ASSERT_FALSE(HasFailure());
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right password" : "cancelled");
    CSetting::GetInstance()->ClearSavedPassword();
    Open();
    Search(plain, 1);
    const std::string file = FirstOf(0);
    Search(locked, 1);
    const std::string lockedFirst = FirstOf(0);

    int asked = 0;
    CDialogAnswer answer([&](QDialog& box) {
      ++asked;
      auto& prompt = dynamic_cast<CDlgPassword&>(box);
      prompt.show();
      // What the prompt's own event loop delivers meanwhile.
      EXPECT_TRUE(PumpUntil([&] { return main_->PendingFile().empty(); }))
          << "the file's search ended and asked for it";
      EXPECT_FALSE(video_->IsOpen());
      if (!right) return int(IDCANCEL);
      QTest::keyClicks(prompt.PasswordEdit(), kPassword);
      prompt.SaveBox()->setChecked(false);
      prompt.OnOK();
      return prompt.result();
    });
    const size_t before = OperateLogEntries().size();
    // The picked group is handled before the search that starts after it
    // can end.
    PostWindowMessage(main_.get(), UM_PICKER_SELECT, 0, 0);
    main_->OpenRecordingFile(file);
    ASSERT_TRUE(PumpUntil([&] { return asked > 0; }));
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(video_->IsOpen());
    EXPECT_EQ(video_->CurrentGroup(), 0);
    EXPECT_EQ(CurrentFirst(), file);
    EXPECT_TRUE(Playing());
    // Each group was started once, the picked one first.
    LogEntries starts;
    for (const auto& entry : OperateLogEntries(before))
      if (entry.first == kOpStartGroup) starts.push_back(entry);
    EXPECT_EQ(starts, (LogEntries{{kOpStartGroup, lockedFirst}, {kOpStartGroup, file}}));
    main_->Pages()->StopPlayback();
    EXPECT_FALSE(video_->IsOpen());
    Close();
  }
}

// Group 2 of four plays; a search from the file page then hands over a list
// that holds it at index 1, or one without it. The convert box, the
// snapshot's and the conversion's operate-log entries are of group 2, and
// "next" plays the group after it in the list, or the list's first when the
// list does not hold it.
TEST_F(PlayingGroupTest, TheGroupThatPlaysStaysCurrentInTheListASearchHandsOver) {
  const std::string medium = LongMedium("four-periods", 4, {2013, 5, 3, 1, 7, 0, 0, 0});
  ASSERT_FALSE(HasFailure());
  Open();
  Search(medium, 4);
  const QString shot = QString::fromStdString(MakeTempFolder()) + "current.jpg";
  CDialogAnswer answer([&](QDialog& box) {
    auto& chooser = dynamic_cast<QFileDialog&>(box);
    chooser.selectFile(shot);
    return int(QDialog::Accepted);
  });
  const struct {
    size_t first, last;  // the groups the search keeps
    int current;         // group 2's place in the new list
    size_t next;         // the group "next" plays
  } cases[] = {{1, 3, 1, 3}, {0, 1, CDlgVideo::kNoGroup, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Filter(0, 3);
    PostWindowMessage(main_.get(), UM_PICKER_SELECT, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { return video_->IsOpen() && video_->CurrentGroup() == 2; }));
    ASSERT_TRUE(Playing());
    Filter(c.first, c.last);
    ASSERT_TRUE(video_->IsOpen()) << "the search leaves the group playing";
    EXPECT_EQ(video_->CurrentGroup(), c.current);
    EXPECT_EQ(
        static_cast<CMainPages*>(main_->Pages())->VideoPanel()->Picker()->Picker()->GetSelected(),
        c.current)
        << "the picker marks the group that plays, or nothing";

    const size_t before = OperateLogEntries().size();
    std::filesystem::remove(shot.toStdString());
    video_->OnCommand(Bar::kSnapshot);
    EXPECT_TRUE(std::filesystem::exists(shot.toStdString()));
    video_->OnCommand(Bar::kConvert);
    EXPECT_EQ(OperateLogEntries(before),
              (LogEntries{{kOpSnapshot, FirstOf(2)}, {kOpConvertAvi, FirstOf(2)}}));
    CDlgConvert* box = video_->ConvertBox();
    ASSERT_EQ(box->List()->GetItemCount(), 2);
    EXPECT_EQ(box->List()->GetItemText(0, 2).toStdString(), FirstOf(2));
    box->hide();

    video_->OnCommand(Bar::kNextGroup);
    ASSERT_TRUE(video_->IsOpen());
    EXPECT_EQ(CurrentFirst(), FirstOf(c.next));
  }
  video_->StopPlayback();
  Close();
}

}  // namespace
