// The thumbnail page over generated media: pictures across two pages, passes
// that replace each other, the page bar and the cells.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <thread>

#include "app/browser/dlg_preview.h"
#include "app/browser/recording_search.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/browser/wnd_preview.h"
#include "app/core/setting.h"
#include "app/core/tests/group_list_of.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/shell_messages.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_img.h"
#include "platform/core/paths.h"
#include "tests/support/program_test_support.h"
#include "tools/medium/medium_generator.h"

namespace {

// The groups of a generated medium of periods one-channel recordings.
SearchResults SearchMedium(int periods, const std::string& password = {},
                           std::vector<std::string> formats = {"grec"}) {
  // Makes the medium and searches its first day folder. found.path is the input of SearchFolder
  // and has to be set before the call; the count check confirms that this one folder holds all the
  // periods.
  const MediumResult result = SmallMedium(periods, std::move(formats), password);
  SearchResults found;
  found.path = result.dayFolders.front();
  CRecordingSearch::SearchFolder(found);
  EXPECT_EQ(static_cast<int>(found.groups.size()), periods);
  return found;
}

// The medium is generated at the first call and then shared, since the tests only read it.
const SearchResults& NineGroups() {
  static const SearchResults found = SearchMedium(9);
  return found;
}

// Groups whose recordings do not exist: no pass can open them.
std::vector<FileGroupRecord> MissingGroups(int n) {
  std::vector<FileGroupRecord> groups(n);
  for (FileGroupRecord& group : groups) {
    // Zeroes the whole record, so that the path is terminated and whatever is not set here reads
    // as 0.
    std::memset(&group, 0, sizeof group);
    std::strcpy(group.set.paths[0], "/nowhere/missing.grec");
    group.set.count = 1;
  }
  return groups;
}

// Lists the bitmaps on disk, whichever list they belong to, so leftovers of an earlier list show
// up. QDir returns the names sorted, and the paths have the form in which the panel reports its
// pictures, so the two can be compared directly.
std::vector<std::string> PreviewFiles() {
  std::string folder;
  platform::PrivateTempFolder(folder);
  std::vector<std::string> files;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList({"preview*"}))
    files.push_back(folder + "/" + name.toStdString());
  return files;
}

// Groups without a picture are skipped, so a position here equals the group's index only when all
// groups have one.
std::vector<std::string> OwnPaths(const CDlgPreview& panel) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < panel.Groups().size(); ++i)
    if (!panel.Picture(i).empty()) paths.push_back(panel.Picture(i));
  return paths;
}

bool ButtonsEnabled(const CDlgPreview& panel) {
  for (int id : {CDlgPreview::kButtonFirst, CDlgPreview::kButtonPrevious, CDlgPreview::kButtonNext,
                 CDlgPreview::kButtonLast, CDlgPreview::kButtonGo})
    if (!panel.Button(id)->isEnabled()) return false;
  return true;
}

// The main window's loading pass: a worker that runs the panel's pass.
class LoadingPass {
 public:
  explicit LoadingPass(CDlgPreview& panel) : panel_(panel) {}
  void Start() {
    // Reset before the worker starts; otherwise a wait after a second Start would take the end of
    // the earlier pass for this one's.
    ended_ = false;
    worker_.Start([this](uintptr_t, const std::function<bool()>& stopped) {
      panel_.GenerateThumbnails(stopped);
      // Set after GenerateThumbnails has returned, so whoever sees it knows that the pass posts
      // nothing more.
      ended_ = true;
    });
  }
  void Stop() { worker_.Stop(); }
  bool Ended() const { return ended_; }

 private:
  CDlgPreview& panel_;
  // Atomic, because the worker's thread writes it while the waiting thread reads it.
  std::atomic<bool> ended_{false};
  // Declared last and so destroyed first, while the flag and the panel reference that its pass
  // uses still exist.
  CWindowWorker worker_;
};

// Everything the loading pass posted was queued before it ended.
bool WaitForPasses(CDlgPreview& panel, const LoadingPass& loading) {
  if (!PumpUntil([&] { return loading.Ended(); })) return false;
  // Delivers what the loading pass left in the queue before the panel is asked, so that a message
  // still waiting there is not mistaken for an idle panel.
  QCoreApplication::sendPostedEvents();
  return PumpUntil([&] { return !panel.IsPassRunning(); });
}

// The picture a cell shows against its bitmap, stretched over the image
// window, at a few points.
void ExpectShows(CWndPreview* cell, const std::string& bitmap) {
  const QImage shown = cell->GetImageWindow()->grab().toImage();
  // Scaled to the same size without keeping the aspect ratio, as in the window, so one point names
  // the same spot in both images. A bitmap that cannot be read stays null through the scaling, and
  // the next line reports it.
  const QImage file = QImage(QString::fromStdString(bitmap)).scaled(shown.size());
  ASSERT_FALSE(file.isNull()) << bitmap;
  for (const QPoint p : {QPoint(shown.width() / 4, shown.height() / 4),
                         QPoint(shown.width() / 2, shown.height() / 2),
                         QPoint(3 * shown.width() / 4, 3 * shown.height() / 5)}) {
    const QColor a = shown.pixelColor(p);
    const QColor b = file.pixelColor(p);
    // The bound is on the sum of the three channel differences, so 20 in each still passes. This
    // leaves room for the two scalings to differ slightly.
    EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                  std::abs(a.blue() - b.blue()),
              60)
        << bitmap << " at " << p.x() << "," << p.y();
  }
}

class PreviewTest : public testing::Test {
 protected:
  // The panel takes its texts when it is made, after the language.
  void SetUp() override {
    PrepareTest();
    panel_ = std::make_unique<CDlgPreview>();
    panel_->resize(900, 420);
    panel_->show();
  }

  // A pointer, because the panel can be made only after PrepareTest has run and not together with
  // the fixture.
  std::unique_ptr<CDlgPreview> panel_;
};

TEST_F(PreviewTest, LoadingPassPicturesEveryGroupAndAPageChangeReusesThem) {
  // The counts say what is listed, also before any list.
  EXPECT_EQ(panel_->GroupCountLabel()->text(), "0");
  EXPECT_EQ(panel_->PageCountLabel()->text(), "0");
  const SearchResults& found = NineGroups();
  panel_->SetFileGroups(ListOf(found.groups), found.pluginName);
  // A page has eight cells, so nine groups take two pages and the last group stands alone on the
  // second.
  EXPECT_EQ(panel_->PageCount(), 2);
  EXPECT_EQ(panel_->GroupCountLabel()->text(), "9");
  LoadingPass loading(*panel_);
  loading.Start();
  ASSERT_TRUE(WaitForPasses(*panel_, loading));
  EXPECT_TRUE(ButtonsEnabled(*panel_));

  // Every group has its own bitmap, also the one on page 2.
  const std::vector<std::string> made = OwnPaths(*panel_);
  ASSERT_EQ(made.size(), 9u);
  EXPECT_EQ(PreviewFiles().size(), 9u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(panel_->Cell(k)->GetGroupIndex(), k);
    ExpectShows(panel_->Cell(k), made[k]);
  }
  EXPECT_NE(panel_->Cell(0)->Line(1).indexOf("2013-05-06 10:00:00"), -1)
      << panel_->Cell(0)->Line(1).toStdString();

  // With TARNVIEW_SCREENSHOTS set to a folder, the two pages are kept there.
  const char* shots = std::getenv("TARNVIEW_SCREENSHOTS");
  if (shots) panel_->grab().save(QString(shots) + "/thumbnails_page1.png");
  QTest::mouseClick(panel_->Button(CDlgPreview::kButtonNext), Qt::LeftButton);
  EXPECT_EQ(panel_->Page(), 2);
  // Checked before any event is pumped: the click has started a pass, and the buttons stay off
  // until its end is handled.
  EXPECT_FALSE(ButtonsEnabled(*panel_));
  ASSERT_TRUE(PumpUntil([&] { return !panel_->IsPassRunning(); }));
  EXPECT_TRUE(ButtonsEnabled(*panel_));
  // Cells count from the start of the page: cell 0 of page 2 is group (2 - 1) * 8 + 0 = 8. The
  // others have no group and report -1.
  EXPECT_EQ(panel_->Cell(0)->GetGroupIndex(), 8);
  ExpectShows(panel_->Cell(0), made[8]);
  for (int k = 1; k < 8; ++k) EXPECT_EQ(panel_->Cell(k)->GetGroupIndex(), -1) << k;
  // The same paths as before show that the pictures were reused; one made anew would have another
  // name, as the step after next shows.
  EXPECT_EQ(OwnPaths(*panel_), made);
  EXPECT_EQ(PreviewFiles().size(), 9u);
  if (shots) panel_->grab().save(QString(shots) + "/thumbnails_page2.png");

  // A picture deleted since is made again.
  std::remove(made[8].c_str());
  // The deleted picture belongs to page 2, yet going to page 1 brings it back, so the pass covers
  // all groups and not just the page on show. The new bitmap gets a new name and the total stays
  // at nine.
  QTest::mouseClick(panel_->Button(CDlgPreview::kButtonFirst), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return !panel_->IsPassRunning(); }));
  EXPECT_NE(OwnPaths(*panel_)[8], made[8]);
  EXPECT_EQ(PreviewFiles().size(), 9u);

  // A new list takes the place of this one: its pictures go.
  panel_->SetFileGroups(CGroupList(), found.pluginName);
  EXPECT_TRUE(PreviewFiles().empty());
  EXPECT_EQ(panel_->Cell(0)->GetGroupIndex(), -1);
}

TEST_F(PreviewTest, ASecondSearchWhileThePassRunsLeavesOnlyItsOwnPictures) {
  const SearchResults& first = NineGroups();
  // Three groups in place of nine, so pictures left over from the first list would change the
  // counts below.
  const SearchResults second = SearchMedium(3, {}, {"h264"});
  LoadingPass loading(*panel_);
  panel_->SetFileGroups(ListOf(first.groups), first.pluginName);
  loading.Start();
  // A page change once the loading pass has begun (a fast pass may already
  // have ended): the panel's pass takes over or follows it.
  ASSERT_TRUE(PumpUntil([&] { return !OwnPaths(*panel_).empty(); }));
  panel_->ShowPage(2);
  // The main window stops its pass before it gives a new list.
  loading.Stop();
  panel_->SetFileGroups(ListOf(second.groups), second.pluginName);
  loading.Start();
  ASSERT_TRUE(WaitForPasses(*panel_, loading));
  EXPECT_TRUE(ButtonsEnabled(*panel_));
  EXPECT_EQ(panel_->PageCount(), 1);
  std::vector<std::string> own = OwnPaths(*panel_);
  std::vector<std::string> files = PreviewFiles();
  std::sort(own.begin(), own.end());
  EXPECT_EQ(own.size(), 3u);
  // Compares files with reported pictures: a bitmap of the first list that was not removed would
  // be one file too many.
  EXPECT_EQ(files, own);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(panel_->Cell(k)->GetGroupIndex(), k);
  // An empty list removes the pictures, so none remain in the folder whose files other tests
  // count.
  panel_->SetFileGroups(CGroupList(), nullptr);
}

TEST_F(PreviewTest, EncryptedGroupsGetNoPictureAndNobodyIsAskedForAPassword) {
  const SearchResults found = SearchMedium(2, "secret", {"264"});
  int boxes = 0;
  // Takes the place of a user for dialogs and counts them; a password prompt from the pass would
  // raise boxes above 0.
  CDialogAnswer answer([&](QDialog&) {
    ++boxes;
    return 0;
  });
  panel_->SetFileGroups(ListOf(found.groups), found.pluginName);
  LoadingPass loading(*panel_);
  loading.Start();
  ASSERT_TRUE(WaitForPasses(*panel_, loading));
  EXPECT_EQ(boxes, 0);
  EXPECT_TRUE(OwnPaths(*panel_).empty());
  EXPECT_TRUE(PreviewFiles().empty());
  // Without a picture the group does not get into its cell, which stays at -1 although the list
  // holds two groups.
  EXPECT_EQ(panel_->Cell(0)->GetGroupIndex(), -1);
  EXPECT_TRUE(ButtonsEnabled(*panel_));

  // Once the password was typed for playback, the pass opens them too.
  PasswordEntry entry{};
  std::strcpy(entry.text, "secret");
  // Added before the next pass starts, which can then open the recordings without asking.
  CSetting::GetInstance()->AddPassword(entry, false);
  // The same groups are given again, so that the pass starts over with nothing kept from the
  // failed attempt.
  panel_->SetFileGroups(ListOf(found.groups), found.pluginName);
  loading.Start();
  ASSERT_TRUE(WaitForPasses(*panel_, loading));
  // The settings are a singleton, so the list is reloaded here and not left as this test changed
  // it.
  CSetting::GetInstance()->ReloadPasswordList();
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(OwnPaths(*panel_).size(), 2u);
  EXPECT_EQ(panel_->Cell(1)->GetGroupIndex(), 1);
}

TEST_F(PreviewTest, PageBarCommands) {
  // 17 groups fill two pages of eight and put one on a third. Their recordings do not exist, so
  // the passes make no pictures and the test is about the page bar alone.
  panel_->SetFileGroups(ListOf(MissingGroups(17)), "libfenu_qelt.so");
  ASSERT_EQ(panel_->PageCount(), 3);
  // A null typed leaves the page edit as the previous step left it.
  struct Step {
    const char* what;
    int button;
    const char* typed;
    int page;
    const char* edit;
  };
  // The steps build on one another, so their order matters: "previous on the first page" needs the
  // step before it to have gone to page 1. Numbers out of range are brought to the nearest page, 9
  // to 3 and 0 to 1, and the edit then shows the page reached and not what was typed.
  const Step steps[] = {
      {"last", CDlgPreview::kButtonLast, nullptr, 3, "3"},
      {"next on the last page", CDlgPreview::kButtonNext, nullptr, 3, "3"},
      {"previous", CDlgPreview::kButtonPrevious, nullptr, 2, "2"},
      {"go beyond the end", CDlgPreview::kButtonGo, "9", 3, "3"},
      {"go to 0", CDlgPreview::kButtonGo, "0", 1, "1"},
      {"previous on the first page", CDlgPreview::kButtonPrevious, nullptr, 1, "1"},
      {"go to 2", CDlgPreview::kButtonGo, "2", 2, "2"},
      {"first", CDlgPreview::kButtonFirst, nullptr, 1, "1"},
  };
  for (const Step& step : steps) {
    // The buttons are disabled while a pass runs, and a click on a disabled button does nothing,
    // so the pass of the previous step must end first.
    ASSERT_TRUE(PumpUntil([&] { return !panel_->IsPassRunning(); })) << step.what;
    if (step.typed) panel_->PageEdit()->setText(step.typed);
    QTest::mouseClick(panel_->Button(step.button), Qt::LeftButton);
    EXPECT_EQ(panel_->Page(), step.page) << step.what;
    EXPECT_EQ(panel_->PageEdit()->text(), step.edit) << step.what;
  }
  ASSERT_TRUE(PumpUntil([&] { return !panel_->IsPassRunning(); }));
  EXPECT_TRUE(ButtonsEnabled(*panel_));
}

// Records the window messages the main window would get.
class MainWindowStandIn : public QObject {
 public:
  std::vector<std::pair<uint32_t, intptr_t>> messages;
  bool event(QEvent* e) override {
    if (e->type() != CWindowMessageEvent::EventType()) return QObject::event(e);
    const auto* m = static_cast<CWindowMessageEvent*>(e);
    // Keeps one parameter of each message, the one that matters here: the page switch carries its
    // page in wParam, the play request its group in lParam.
    messages.push_back({m->msg(), m->msg() == UM_SWITCH_PAGE ? m->wParam() : m->lParam()});
    return true;
  }
};

TEST_F(PreviewTest, DoubleClickOnAFilledCellPlaysItsGroupAndOnAnEmptyOneNothing) {
  const SearchResults& found = NineGroups();
  panel_->SetFileGroups(ListOf(found.groups), found.pluginName);
  LoadingPass loading(*panel_);
  loading.Start();
  ASSERT_TRUE(WaitForPasses(*panel_, loading));
  // Page 2 holds only the ninth group, which gives a filled cell 0 next to an empty cell 1.
  QTest::mouseClick(panel_->Button(CDlgPreview::kButtonNext), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return !panel_->IsPassRunning(); }));
  MainWindowStandIn main;
  panel_->SetNotifyWindow(&main);
  // Emptied so that the codes read at the end come from the double clicks of this test alone.
  ClearProgramDatabase();

  QTest::mouseDClick(panel_->Cell(1), Qt::LeftButton);  // no group
  QCoreApplication::processEvents();
  EXPECT_TRUE(main.messages.empty());
  // A double click on an empty cell still selects it, though it sends nothing.
  EXPECT_EQ(panel_->SelectedCell(), 1);

  // Aimed at the image window inside the cell and not at the cell itself, so the click has to find
  // its way from the child to the cell.
  QTest::mouseDClick(panel_->Cell(0)->GetImageWindow(), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return main.messages.size() == 2; }));
  // The play request is sent at once; the page switch comes through the queue.
  EXPECT_EQ(main.messages[0], std::make_pair(UM_PREVIEW_OPEN, intptr_t{8}));
  EXPECT_EQ(main.messages[1], std::make_pair(UM_SWITCH_PAGE, intptr_t{kTabVideoPage}));
  EXPECT_EQ(panel_->SelectedCell(), 0);
  EXPECT_TRUE(panel_->Cell(0)->IsHighlighted());
  EXPECT_FALSE(panel_->Cell(1)->IsHighlighted());
  // A single entry: the double click on the empty cell logged nothing.
  EXPECT_EQ(LoggedCodes(), std::vector<int>{4});

  // Leaving the selected cell takes its highlight.
  QEvent leave(QEvent::Leave);
  // Sent directly, so that the result does not depend on where the real pointer is.
  QCoreApplication::sendEvent(panel_->Cell(0), &leave);
  EXPECT_FALSE(panel_->Cell(0)->IsHighlighted());
  panel_->SetFileGroups(CGroupList(), nullptr);
}

TEST_F(PreviewTest, CellTextsOfAGroup) {
  struct Case {
    uint32_t durationMs;
    int32_t alarm;
    const char* duration;
    const char* kind;
  };
  // Durations are rounded up to whole seconds: 59001 ms becomes 60 s, shown as 01:00, and 58999 ms
  // becomes 59s. Minutes appear from 60 seconds on and hours from 3600. Only the alarm value 1
  // reads as an alarm; 2 counts as normal.
  const Case cases[] = {
      {59'001, 1, "01:00", "Alarm"},
      {58'999, 1, "59s", "Alarm"},
      {61'000, 2, "01:01", "Normal"},
      {3'601'000, 0, "01:00:01", "Normal"},
  };
  for (const Case& c : cases) {
    FileGroupRecord group{};
    // The third value is the weekday and the fourth the day, so this is February 29 and not the
    // 4th.
    group.set.start = SYSTEMTIME{2024, 2, 4, 29, 23, 5, 9, 0};
    group.set.durationMs = c.durationMs;
    group.set.alarm = c.alarm;
    // A name that fills its field without an end.
    std::memset(group.set.ioNames.names[0], 'x', sizeof group.set.ioNames.names[0]);
    // Filled with another letter, so that reading on past the unterminated first name would show
    // as y's after the 20 x's.
    std::memset(group.set.ioNames.names[1], 'y', sizeof group.set.ioNames.names[1]);
    CWndPreview cell(0);
    cell.SetGroup(&group);
    EXPECT_EQ(cell.Line(0), "Description:" + QString(20, 'x'));
    EXPECT_EQ(cell.Line(1), "Start time:2024-02-29 23:05:09");
    EXPECT_EQ(cell.Line(2), QString("Duration:") + c.duration);
    EXPECT_EQ(cell.Line(3), QString("Alarm type:") + c.kind);
    cell.SetGroup(nullptr);
    // A null group clears the values but keeps the labels.
    EXPECT_EQ(cell.Line(0), "Description:");
  }
}

TEST_F(PreviewTest, CellGeometry) {
  CWndPreview cell(0);
  cell.resize(204, 200);
  cell.show();
  // A border of 2 pixels on the left, right and top: 204 - 4 = 200 wide. The height of 148 leaves
  // 50 pixels below the image.
  EXPECT_EQ(cell.GetImageWindow()->geometry(), QRect(2, 2, 200, 148));
  // The panel's grid: four columns and two rows over the cell area.
  panel_->resize(830, 422);
  EXPECT_EQ(panel_->Cell(0)->geometry().topLeft(), QPoint(11, 1));
  EXPECT_EQ(panel_->Cell(0)->width(), 200);
  // Cell 7 is the last of the second row, which starts one cell height of 200 below the first. Two
  // such rows fill the 400 pixels above the bar, whose 22 pixels make up the rest of 422.
  EXPECT_EQ(panel_->Cell(7)->geometry().top(), 1 + 200);
  // There are more cells than the eight of a page; the ninth exists but stays out of sight.
  EXPECT_FALSE(panel_->Cell(8)->isVisible());
  EXPECT_EQ(panel_->Button(CDlgPreview::kButtonGo)->geometry(), QRect(830 - 56, 400, 26, 22));
}

}  // namespace
