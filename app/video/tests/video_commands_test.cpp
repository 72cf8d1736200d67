// The control bar's commands on a playing generated group: what each one
// does and what it writes to the operate log, the boxes they open, and the
// picture parameters reaching the engine.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <filesystem>

#include "app/core/setting.h"
#include "app/export/dlg_convert.h"
#include "app/export/dlg_get_picture.h"
#include "app/export/dlg_multi_convert.h"
#include "app/export/dlg_video_param.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/message_box_types.h"
#include "app/ui/super_list.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/ui_text.h"
#include "app/video/dlg_video.h"
#include "app/video/tests/video_test_owner.h"
#include "app/video/wnd_video.h"
#include "platform/core/paths.h"
#include "tests/support/program_test_support.h"

namespace {

using Bar = CDlgCtrlBar;

struct LogRow {
  int operation;
  std::string description;
  bool operator==(const LogRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LogRow& row) {
  return out << row.operation << " '" << row.description << "'";
}

// The operate-log rows after the first `after`, as the sqlite3 tool reads them.
std::vector<LogRow> LogRowsAfter(size_t after) {
  std::vector<LogRow> rows;
  for (const auto& [operation, description] : OperateLogEntries(after))
    rows.push_back({operation, description});
  return rows;
}

// ".264" groups of 176 x 144 pictures, one per period.
std::vector<FileGroupRecord> Groups(int channels, int seconds, int periods,
                                    const std::string& name) {
  MediumOptions options;
  options.channels = channels;
  options.seconds = seconds;
  options.periods = periods;
  options.width = 176;
  options.height = 144;
  options.formats = {"264"};
  return MakeGroups(options, name);
}

const std::vector<FileGroupRecord>& ThreeGroups() {
  // Long enough that no group ends, and the next one starts, while the
  // command table runs on a slow machine.
  static const std::vector<FileGroupRecord> groups = Groups(4, 40, 3, "commands");
  return groups;
}

double MeanLevel(QWidget* widget) {
  const QImage shot = GrabImage(widget);
  double sum = 0;
  int n = 0;
  for (int y = 0; y < shot.height(); y += 2) {
    for (int x = 0; x < shot.width(); x += 2, ++n) sum += qGray(shot.pixel(x, y));
  }
  return n ? sum / n : 0;
}

// Answers every box the commands open and notes which ones they were.
class CommandBoxes {
 public:
  CommandBoxes()
      : answer_([this](QDialog& box) {
          if (auto* chooser = dynamic_cast<QFileDialog*>(&box)) {
            seen.push_back("chooser");
            if (snapshotChoice.isEmpty()) return int(QDialog::Rejected);
            chooser->selectFile(snapshotChoice);
            return int(QDialog::Accepted);
          }
          if (auto* message = dynamic_cast<CDlgMsgTip*>(&box)) {
            seen.push_back("message " + message->Text().toStdString());
            return IDOK;
          }
          if (auto* batch = dynamic_cast<CDlgMultiConvert*>(&box)) {
            seen.push_back("batch");
            batch->show();  // the list is filled on showing
            QSet<QString> keys;
            for (int row = 0; row < batch->List()->GetItemCount(); ++row)
              keys << batch->List()->GetItemText(row, CDlgMultiConvert::kGroup);
            keys.remove(QString());  // the rows after a group's first
            batchGroups = static_cast<int>(keys.size());
            batch->hide();
          } else if (dynamic_cast<CDlgGetPicture*>(&box)) {
            seen.push_back("report");
          } else if (dynamic_cast<CDlgVideoParam*>(&box)) {
            seen.push_back("colour");
          } else {
            seen.push_back("other");
          }
          return int(QDialog::Rejected);
        }) {}

  std::vector<std::string> seen;
  QString snapshotChoice;
  int batchGroups = 0;

 private:
  CDialogAnswer answer_;
};

class VideoCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    page.resize(800, 600);
    page.show();
    ProcessEvents();
  }
  void TearDown() override { page.StopPlayback(); }

  bool PlayAndShow(int group, int cells) {
    if (!page.PlayGroup(group)) return false;
    return PumpUntil([&] {
      for (int i = 0; i < cells; ++i)
        if (!HasPicture(page.GetCell(i)->View())) return false;
      return page.Player().CaptureBmp(MakeTempFolder() + "probe.bmp", 0);
    });
  }

  std::string PathOf(int group) const { return page.GetGroups()[group].set.paths[0]; }

  CVideoTestOwner owner;
  CDlgVideo page{nullptr, &owner};
};

TEST_F(VideoCommandsTest, EveryBarCommandActsAndLogsItsCode) {
  const std::vector<FileGroupRecord>& all = ThreeGroups();
  // The page plays a filtered list; the batch box offers the whole one.
  const CGroupList whole = ListOf(all);
  owner.allGroups = whole.Results();
  page.SetGroups(CGroupList(whole.Results(), {0, 1}));
  page.SetPluginName(PluginOf(all[0]).c_str());
  CommandBoxes boxes;
  const QString snapshot = QString::fromStdString(MakeTempFolder() + "bar-shot.jpg");

  const struct Row {
    int id;
    std::vector<int> codes;  // written by the command; each with the group's path when
    bool withPath;           // withPath, else with an empty description
    std::function<bool()> done;
    std::string box;  // the box it ran, if any
    std::function<void()> before = nullptr;
  } rows[] = {
      {Bar::kPlay, {}, false, [&] { return page.Player().IsPaused(); }, ""},
      {Bar::kPlay, {}, false, [&] { return !page.Player().IsPaused(); }, ""},
      {Bar::kFast, {18}, true, [&] { return page.KeptRate() == 1; }, ""},
      {Bar::kSlow, {17}, true, [&] { return page.KeptRate() == 0; }, ""},
      {Bar::kSound, {30}, false, [&] { return !page.IsSoundOn(); }, ""},
      {Bar::kSound, {29}, false, [&] { return page.IsSoundOn(); }, ""},
      {Bar::kOneWindow, {24}, false, [&] { return page.Layout().Mode() == 10; }, ""},
      {Bar::kTwoWindows, {33}, false, [&] { return page.Layout().Mode() == 81; }, ""},
      {Bar::kFourLowerWindows, {34}, false, [&] { return page.Layout().Mode() == 21; }, ""},
      {Bar::kNineWindows, {26}, false, [&] { return page.Layout().Mode() == 30; }, ""},
      {Bar::kFourWindows, {25}, false, [&] { return page.Layout().Mode() == 20; }, ""},
      {Bar::kFullScreen, {27}, false, [&] { return owner.fullScreen; }, ""},
      {Bar::kFullScreen, {27}, false, [&] { return !owner.fullScreen; }, ""},
      // A cancelled snapshot writes nothing and is not logged.
      {Bar::kSnapshot,
       {},
       true,
       [&] { return !QFileInfo::exists(snapshot); },
       "chooser",
       [&] { boxes.snapshotChoice.clear(); }},
      {Bar::kSnapshot,
       {21},
       true,
       [&] { return QFileInfo::exists(snapshot); },
       "chooser",
       [&] { boxes.snapshotChoice = snapshot; }},
      {Bar::kPictureParams, {}, false, [] { return true; }, "colour"},
      {Bar::kReport, {23}, true, [] { return true; }, "report"},
      {Bar::kBatchConvert, {35}, true, [&] { return boxes.batchGroups == 3; }, "batch"},
      {Bar::kNextGroup, {14}, true, [&] { return page.CurrentGroup() == 1; }, ""},
      {Bar::kNextGroup, {}, true, [&] { return page.CurrentGroup() == 1; }, ""},
      {Bar::kPriorGroup, {14}, true, [&] { return page.CurrentGroup() == 0; }, ""},
      {Bar::kPriorGroup, {}, true, [&] { return page.CurrentGroup() == 0; }, ""},
      {Bar::kConvert,
       {22},
       true,
       [&] {
         return !page.IsOpen() && page.ConvertBox()->isVisible() &&
                page.ConvertBox()->List()->GetItemCount() == 4;
       },
       ""},
      {Bar::kStop, {15}, true, [&] { return !page.IsOpen(); }, ""},
      {1121, {}, false, [&] { return page.IsOpen(); }, ""},
      {Bar::kNextFrame, {}, false, [&] { return page.IsOpen(); }, ""},
      {Bar::kPriorFrame, {}, false, [&] { return page.IsOpen(); }, ""},
      {Bar::kStartRecord, {}, false, [&] { return page.IsOpen(); }, ""},
      {Bar::kStopRecord, {}, false, [&] { return page.IsOpen(); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    if (!page.IsOpen()) {
      ASSERT_TRUE(PlayAndShow(page.CurrentGroup(), 4));
    }
    if (row.before) row.before();
    boxes.seen.clear();
    const size_t last = OperateLogEntries().size();
    page.OnCommand(row.id);
    ProcessEvents();
    EXPECT_TRUE(row.done());
    std::vector<LogRow> expected;
    for (int code : row.codes)
      expected.push_back({code, row.withPath ? PathOf(page.CurrentGroup()) : std::string()});
    EXPECT_EQ(LogRowsAfter(last), expected);
    EXPECT_EQ(boxes.seen,
              row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box});
  }
  QImageReader reader(snapshot);
  reader.setDecideFormatFromContent(true);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_EQ(reader.size(), QSize(176, 144));
  page.ConvertBox()->hide();
}

// Mean difference of grey levels per pixel; 255 for pictures of unlike size.
double Difference(const QImage& a, const QImage& b) {
  if (a.isNull() || a.size() != b.size()) return 255;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  return sum / (a.width() * a.height());
}

// The snapshot bitmaps waiting in the private temporary folder.
QStringList TakenPictures() {
  std::string folder;
  if (!platform::PrivateTempFolder(folder)) return {};
  return QDir(QString::fromStdString(folder)).entryList({"snapshot*.bmp"}, QDir::Files);
}

// The snapshot is the picture on screen at the command, however long the
// naming takes; the chooser starts in the last snapshot's folder (else the
// pictures folder) with the name and its ".jpg", and a file is replaced only
// when the user says so ("no" offers the chooser again).
TEST_F(VideoCommandsTest, SnapshotKeepsTheMomentOfTheCommandAndAsksBeforeReplacing) {
  page.SetGroups(ListOf(ThreeGroups()));
  page.SetPluginName(PluginOf(ThreeGroups()[0]).c_str());
  ASSERT_TRUE(PlayAndShow(0, 4));
  CSetting::GetInstance()->SetSnapshotFolder("");
  const QString pictures = QDir::home().filePath("Pictures");
  QDir().mkpath(pictures);
  const QString path = QString::fromStdString(MakeTempFolder()) + "moment.jpg";
  const std::string later = MakeTempFolder() + "later.bmp";

  QStringList offered;
  QImage taken;  // what waited in the private folder at a command's first chooser
  bool movedOn = false;
  std::vector<QString> choices;  // per chooser, in turn; empty: cancelled
  std::vector<int> replies;      // to the replace question, in turn
  int questions = 0;
  auto next = [](auto& queue) {
    const auto front = queue.front();
    queue.erase(queue.begin());
    return front;
  };
  CDialogAnswer answer([&](QDialog& box) {
    if (auto* message = dynamic_cast<CDlgMsgTip*>(&box)) {
      ++questions;
      EXPECT_EQ(message->Text(), UiText(64203).arg("moment.jpg"));
      return next(replies);
    }
    auto& chooser = dynamic_cast<QFileDialog&>(box);
    offered << chooser.selectedFiles().value(0);
    const QStringList waiting = TakenPictures();
    EXPECT_EQ(waiting.size(), 1) << "taken before the chooser opens";
    if (taken.isNull()) {
      std::string folder;
      platform::PrivateTempFolder(folder);
      taken = QImage(QString::fromStdString(folder) + "/" + waiting.value(0));
      // Playback goes on elsewhere while the user names the file.
      page.Player().Seek(page.Player().GetPlayTime() > 12000 ? 5000 : 20000);
      movedOn = PumpUntil([&] {
        return page.Player().CaptureBmp(later, 0) &&
               Difference(QImage(QString::fromStdString(later)), taken) > 3;
      });
    }
    const QString choice = next(choices);
    if (choice.isEmpty()) return int(QDialog::Rejected);
    chooser.selectFile(choice);
    return int(QDialog::Accepted);
  });

  choices = {path};
  const int firstMs = page.Player().GetPlayTime();
  page.OnCommand(Bar::kSnapshot);
  ASSERT_TRUE(movedOn);
  ASSERT_EQ(offered.size(), 1);
  EXPECT_EQ(QFileInfo(offered[0]).absolutePath(), pictures);
  EXPECT_TRUE(offered[0].endsWith("_1.jpg")) << offered[0].toStdString();
  EXPECT_LT(Difference(QImage(path), taken), 3) << "the picture of the command";
  EXPECT_TRUE(TakenPictures().isEmpty());
  EXPECT_EQ(questions, 0);

  // "No" to replacing: the chooser again, here cancelled: the file stays.
  const QImage first(path);
  taken = QImage();
  choices = {path, ""};
  replies = {IDNO};
  page.OnCommand(Bar::kSnapshot);
  ASSERT_EQ(offered.size(), 3);
  EXPECT_EQ(QFileInfo(offered[1]).absolutePath(), QFileInfo(path).absolutePath());
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(Difference(QImage(path), first), 0);

  // "Yes": replaced by the picture of this command, one of another second
  // than the first (its caption differs, wherever the sweeping bar is).
  page.Player().Seek(firstMs < 15000 ? 25000 : 2000);
  ASSERT_TRUE(PumpUntil([&] {
    return page.Player().CaptureBmp(later, 0) &&
           Difference(QImage(QString::fromStdString(later)), first) > 3;
  }));
  taken = QImage();
  choices = {path};
  replies = {IDOK};
  page.OnCommand(Bar::kSnapshot);
  EXPECT_TRUE(movedOn);
  EXPECT_EQ(questions, 2);
  EXPECT_LT(Difference(QImage(path), taken), 3) << "the picture of this command";
  EXPECT_NE(QImage(path), first) << "replaced";
  EXPECT_TRUE(TakenPictures().isEmpty());
}

TEST_F(VideoCommandsTest, CommandsThatNeedAGroupDoNothingWithoutOne) {
  page.SetGroups(ListOf(ThreeGroups()));
  CommandBoxes boxes;
  const size_t last = OperateLogEntries().size();
  for (int id : {Bar::kSnapshot, Bar::kReport, Bar::kSound}) page.OnCommand(id);
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_TRUE(LogRowsAfter(last).empty());
  // Stop is logged all the same.
  page.OnCommand(Bar::kStop);
  EXPECT_EQ(LogRowsAfter(last), (std::vector<LogRow>{{15, ThreeGroups()[0].set.paths[0]}}));
}

// Brightness shows in the cells: live changes for the checked channels while
// the box is open (a group of ten channels: the ninth follows the eighth's
// "all channels"), and the values of OK once it closes.
TEST_F(VideoCommandsTest, PictureParametersReachEveryChannelOfThePlayingGroup) {
  const std::vector<FileGroupRecord> groups = Groups(10, 20, 1, "ten-colour");
  CSetting::GetInstance()->SetVideoParams(VideoParams{});
  page.SetGroups(ListOf(groups));
  page.SetPluginName(PluginOf(groups[0]).c_str());
  ASSERT_TRUE(PlayAndShow(0, 9));
  auto level = [&](int cell) { return MeanLevel(page.GetCell(cell)->View()); };
  const double base[] = {level(0), level(5), level(8)};
  using V = CDlgVideoParam::Value;

  bool firstFourBrighter = false, fifthStays = false, ninthBrighter = false;
  {
    CDialogAnswer answer([&](QDialog& dialog) {
      auto& box = static_cast<CDlgVideoParam&>(dialog);
      EXPECT_TRUE(box.LiveBox()->isChecked());
      box.FirstFourButton()->click();
      box.Slider(V::kBrightness)->setValue(200);
      firstFourBrighter = PumpUntil([&] { return level(0) > base[0] + 40; });
      fifthStays = level(5) < base[1] + 10;
      box.AllButton()->click();
      box.Slider(V::kBrightness)->setValue(201);
      ninthBrighter = PumpUntil([&] { return level(8) > base[2] + 40; });
      return int(QDialog::Rejected);  // what was sent live stays
    });
    page.OnCommand(Bar::kPictureParams);
  }
  EXPECT_TRUE(firstFourBrighter);
  EXPECT_TRUE(fifthStays);
  EXPECT_TRUE(ninthBrighter) << "the channels beyond the eighth take the all-channels switch";
  EXPECT_GT(level(8), base[2] + 40);

  {
    CDialogAnswer answer([&](QDialog& dialog) {
      auto& box = static_cast<CDlgVideoParam&>(dialog);
      box.LiveBox()->setChecked(false);
      box.AllButton()->click();
      box.Slider(V::kBrightness)->setValue(-200);
      return IDOK;
    });
    page.OnCommand(Bar::kPictureParams);
  }
  EXPECT_TRUE(PumpUntil([&] { return level(8) < base[2] - 40; })) << "applied on OK";
}

}  // namespace
