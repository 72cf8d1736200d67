// The find-file box and the search panels, run through the dialog seam.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <filesystem>

#include "app/browser/dlg_file_search.h"
#include "app/browser/dlg_search_file.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "tools/medium/medium_generator.h"

namespace {

constexpr char kAsfAviPlugin[] = "libfenu_asfavi.so";

// A drive holding one day folder of ".264" recordings, whose input names
// the recorder wrote ("Door", "Brake", ...), made once.
const std::string& AviDrive() {
  // Tests in this process share the folder, so a test may read it but must leave its contents as
  // they are.
  static std::string drive;
  if (!drive.empty()) return drive;
  const MediumResult result = SmallMedium(1, {"264"});
  // The box reads the recordings named as recorders name their ".264"
  // files, with a leading 'H'.
  for (const GeneratedRecording& recording : result.recordings) {
    const QFileInfo file(QString::fromStdString(recording.path));
    // The 'H' takes the place of the first character and is not put before it, so the name keeps
    // its length: "A0001.264" would become "H0001.264".
    QFile::rename(file.filePath(), file.path() + "/H" + file.fileName().mid(1));
  }
  // The day folder ends with '/': its parent's parent is the drive.
  drive = std::filesystem::path(result.dayFolders.front()).parent_path().parent_path();
  return drive;
}

// One search box with what it needs to run without a user: a drive list, input names, a time range
// and a store for the messages it raises. The box outlives Run, so tests read its lists and
// selection afterwards.
struct FindFileBox {
  CDlgSearchFile box;
  QStringList messages;

  explicit FindFileBox(std::vector<platform::Drive> drives) {
    // The lambda holds its own copy, for the constructor's parameter is gone by the time the box
    // asks for drives.
    box.listDrives = [drives] { return drives; };
    box.SetPluginName(kAsfAviPlugin);
    QString names[CDlgSearchFile::kInputs];
    int checks[CDlgSearchFile::kInputs] = {};
    for (int i = 0; i < CDlgSearchFile::kInputs; ++i) names[i] = QString("in %1").arg(i);
    // Input 1 alone starts checked, which gives the first test a selection to find again after OK.
    checks[1] = 1;
    box.SetChannels(names, checks);
    const QDate day(2024, 5, 6);
    // The start lies before the end, so a test that leaves the times alone does not meet the
    // refusal of a reversed range.
    box.SetRange(QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59)));
  }

  // Runs the box: shown, then act, then OK pressed; its result.
  int Run(const std::function<void(CDlgSearchFile&)>& act) {
    // This one handler meets both kinds of dialog: a message raised while OK is being handled is
    // noted and answered at once, so a refusal never waits for a user.
    CDialogAnswer answer([&](QDialog& shown) {
      if (auto* message = dynamic_cast<CDlgMsgTip*>(&shown)) {
        messages << message->Text();
        return IDOK;
      }
      auto& search = static_cast<CDlgSearchFile&>(shown);
      // The box must be on screen before the click, and the refusal test later takes its
      // visibility as the sign that OK did not close it.
      search.show();
      act(search);
      QTest::mouseClick(search.OkButton(), Qt::LeftButton);
      return search.result();
    });
    return RunModal(box);
  }

  // Column 0 of every row, the last one included: that row stands for all inputs and is not an
  // input itself.
  std::vector<QString> Rows() const {
    std::vector<QString> rows;
    for (int i = 0; i < box.InputList()->GetItemCount(); ++i)
      rows.push_back(box.InputList()->GetItemText(i, 0));
    return rows;
  }
};

class SearchFileTest : public testing::Test {
 protected:
  void SetUp() override { PrepareTest(); }
};

TEST_F(SearchFileTest, OffersDrivesButOpticalOnesAndReadsTheRecordersInputNames) {
  const std::string empty = NewFolder();
  FindFileBox f({{empty, false}, {"/media/cdrom", true}, {AviDrive(), false}});
  // With TARNVIEW_SCREENSHOTS set to a folder, the box is kept there.
  EXPECT_EQ(f.Run([](CDlgSearchFile& box) {
    if (const char* shots = std::getenv("TARNVIEW_SCREENSHOTS"))
      box.grab().save(QString(shots) + "/find_file_box.png");
  }),
            QDialog::Accepted);
  // Three drives were given and the one flagged true is dropped, which leaves two in their given
  // order.
  ASSERT_EQ(f.box.DriveCombo()->count(), 2);
  EXPECT_EQ(f.box.DriveCombo()->itemText(0).toStdString(), empty);
  // The last drive is chosen, with its first day folder.
  EXPECT_EQ(f.box.DriveCombo()->currentText().toStdString(), AviDrive());
  ASSERT_EQ(f.box.DayCombo()->count(), 1);
  const std::vector<QString> rows = f.Rows();
  // Twelve inputs at 0 to 11, then the row for all of them at 12.
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "Door");
  EXPECT_EQ(rows[1], "Brake");
  EXPECT_EQ(rows[11], "I/O_12");  // the recording names eight inputs
  EXPECT_EQ(rows[12], UiText(10019));
  EXPECT_EQ(f.box.GetChosenFolder(),
            AviDrive() + "/" + f.box.DayCombo()->currentText().toStdString());
  EXPECT_TRUE(f.messages.isEmpty());
  EXPECT_EQ(f.box.GetSelection()[1], 1);
  EXPECT_EQ(f.box.GetSelection()[0], 0);
}

TEST_F(SearchFileTest, DriveWithoutDayFoldersNamesTheInputsByNumber) {
  const std::string drive = NewFolder();
  // A folder whose name is no day must not turn up in the day list.
  QDir(QString::fromStdString(drive)).mkdir("notes");
  FindFileBox f({{drive, false}});
  f.Run([](CDlgSearchFile&) {});
  EXPECT_EQ(f.box.DayCombo()->count(), 0);
  EXPECT_TRUE(f.box.GetChosenFolder().empty());
  const std::vector<QString> rows = f.Rows();
  // Rows count from 0 and names from 1: row 0 is "I/O_1" and row 11 is "I/O_12".
  for (int i = 0; i < 12; ++i) EXPECT_EQ(rows[i], QString("I/O_%1").arg(i + 1));
}

TEST_F(SearchFileTest, AllInputsRowAndInputRowsFollowEachOther) {
  FindFileBox f({{AviDrive(), false}});
  f.Run([](CDlgSearchFile& box) {
    CListCtrl* list = box.InputList();
    const int all = 12;
    EXPECT_FALSE(list->GetCheck(all));
    list->SetCheck(all, true);
    for (int i = 0; i < all; ++i) EXPECT_TRUE(list->GetCheck(i)) << i;
    // Clearing one input takes the check from the row for all but leaves the other inputs as they
    // were.
    list->SetCheck(3, false);
    EXPECT_FALSE(list->GetCheck(all));
    EXPECT_TRUE(list->GetCheck(4));
    // Checking and then clearing the row for all brings every input to a known state, so input 5
    // is the only one left for the selection read after OK.
    list->SetCheck(all, true);
    list->SetCheck(all, false);
    for (int i = 0; i < all; ++i) EXPECT_FALSE(list->GetCheck(i)) << i;
    list->SetCheck(5, true);
  });
  for (int i = 0; i < 12; ++i) EXPECT_EQ(f.box.GetSelection()[i], i == 5 ? 1 : 0) << i;
}

TEST_F(SearchFileTest, OkRefusesAnEmptyDriveOrAnEndBeforeTheStartAndStaysOpen) {
  struct Case {
    const char* name;
    bool emptyDrive;
    QTime start;
    QTime end;
    int text;
  };
  // Each case has one cause: the empty drive comes with a valid range, and the reversed range,
  // wrong by a single second, comes with a drive that has recordings.
  const Case cases[] = {
      {"empty drive", true, QTime(1, 0), QTime(2, 0), 11108},
      {"end before start", false, QTime(10, 0, 1), QTime(10, 0, 0), 11092},
  };
  for (const Case& c : cases) {
    // A new box for each case starts with no messages, so the list compared below holds this
    // case's message alone.
    FindFileBox f({{c.emptyDrive ? NewFolder() : AviDrive(), false}});
    const int result = f.Run([&](CDlgSearchFile& box) {
      box.StartEdit()->setTime(c.start);
      box.EndEdit()->setTime(c.end);
    });
    EXPECT_NE(result, QDialog::Accepted) << c.name;
    EXPECT_TRUE(f.box.isVisible()) << c.name;
    EXPECT_EQ(f.messages, QStringList{UiText(c.text)}) << c.name;
  }
}

TEST_F(SearchFileTest, SearchPanelMakesItsSubPanelsOnlyWhenCreated) {
  CDlgFileSearch panel;
  EXPECT_EQ(panel.Criteria(), nullptr);
  panel.Create();
  // A fatal check, since the next line calls through this pointer. The children are found by
  // object name, which is a number written as text.
  ASSERT_NE(panel.Criteria(), nullptr);
  EXPECT_NE(panel.Criteria()->findChild<QWidget*>("1199"), nullptr);
  EXPECT_NE(panel.FileList()->findChild<QWidget*>("1001"), nullptr);
  EXPECT_NE(panel.findChild<QWidget*>("1192"), nullptr);
}

}  // namespace
