/*
 * Drives the log page through its handlers, with scripted answers for choosers and message boxes,
 * and checks its lists, its messages and the entries it leaves in the userlog table. A test logs
 * in, makes the page, sets the chooser's answer and then calls a handler. Device mode lists events
 * from a recorder's folder, while operate mode lists rows of userlog. The page logs its own
 * actions to that same table, so the order of searches and exports decides what a later operate
 * search finds. Imports go on after their handler returns and have to be waited for.
 */
#include "app/browser/dlg_panel_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QThread>
#include <QTimeEdit>
#include <algorithm>
#include <filesystem>

#include "app/browser/tests/browser_test_support.h"
#include "app/core/setting.h"
#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"
#include "app/ui/color_palette.h"
#include "app/ui/color_picker.h"
#include "app/ui/cx_button.h"
#include "app/ui/dlg_loading.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/x_list_ctrl.h"
#include "base/utility.h"

namespace {

// Drops the trailing slash, "/a/b/" to "/a/b", so the scripted chooser answers without one. The
// page has to put it back: the saved last folder and the messages are compared with the slash in
// place.
QString Folder(const std::string& folder) {
  return QString::fromStdString(folder.substr(0, folder.size() - 1));
}

int Count(const std::vector<int>& codes, int code) {
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

QStringList Column(const CXListCtrl* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->GetItemCount(); ++i) texts << list->GetItemText(i, column);
  return texts;
}

// Comparing a whole number column with this list catches gaps, repeats and a wrong start at once;
// Numbers(3) is "1", "2", "3".
QStringList Numbers(int n) {
  QStringList numbers;
  for (int i = 1; i <= n; ++i) numbers << QString::number(i);
  return numbers;
}

// The import the page's command starts, to its end.
void Import(CDlgPanelLog& page) {
  page.OnImportDatabase();
  // Events are processed on each pass so that work queued for this thread can run during the
  // import. 6000 passes of at least 10 ms bound the wait at about a minute. If the handler refused
  // to start, the loop ends at once.
  for (int i = 0; i < 6000 && page.IsImporting(); ++i) {
    ProcessEvents();
    QThread::msleep(10);
  }
  EXPECT_FALSE(page.IsImporting());
}

// Each test begins with a cleared program database and alice logged in. A test that needs other
// rights calls LogIn() again before it makes the page.
class PanelLogTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    ClearProgramDatabase();
    LogIn("alice", true);
  }
  // The page as the logged-in user gets it.
  std::unique_ptr<CDlgPanelLog> MakePage() {
    auto page = std::make_unique<CDlgPanelLog>();
    page->resize(1200, 600);
    return page;
  }
  // Switches the range on with 1237, then fills the start from 1251 and 1194 and the end from 1252
  // and 1196. The casts are unchecked, so each number must belong to the widget type named here.
  // Only whole seconds are passed on; the milliseconds of the SYSTEMTIME values are dropped.
  void SetRange(CDlgPanelLog& page, const SYSTEMTIME& start, const SYSTEMTIME& end) {
    static_cast<QCheckBox*>(page.Control(1237))->setChecked(true);
    static_cast<QDateEdit*>(page.Control(1251))
        ->setDate(QDate(start.wYear, start.wMonth, start.wDay));
    static_cast<QTimeEdit*>(page.Control(1194))
        ->setTime(QTime(start.wHour, start.wMinute, start.wSecond));
    static_cast<QDateEdit*>(page.Control(1252))->setDate(QDate(end.wYear, end.wMonth, end.wDay));
    static_cast<QTimeEdit*>(page.Control(1196))
        ->setTime(QTime(end.wHour, end.wMinute, end.wSecond));
  }
  // Scripts the boxes: choose is the path a chooser returns, and an empty one acts as a cancel.
  // afterChoose is a hook for changing the world before the page uses the path. messages and
  // choosers record what was shown, so a test that reuses the object clears messages between
  // steps.
  BoxAnswers boxes_;
};

TEST_F(PanelLogTest, DeviceLogsAreListedByKindAndInclusiveRange) {
  const DeviceLogDay& day = DeviceLogMedium("pellam");
  auto page = MakePage();
  boxes_.choose = Folder(day.folder);
  page->OnSearch();
  const CXListCtrl* list = page->DeviceList();
  ASSERT_EQ(list->GetItemCount(), static_cast<int>(day.events.size()));
  EXPECT_EQ(Column(list, 0), Numbers(list->GetItemCount()));
  EXPECT_TRUE(Column(list, 3).contains("Extended alarm 3"));  // speed alarm 1019
  EXPECT_TRUE(Column(list, 3).contains("Device operation 2101"));
  EXPECT_EQ(CSetting::GetInstance()->GetLogLastFolder(), day.folder);
  EXPECT_EQ(Count(LoggedCodes(), 50), 1);

  // Alarms only, numbered without gaps; the operations come back in store order.
  static_cast<QCheckBox*>(page->Control(1235))->click();
  static_cast<QCheckBox*>(page->Control(1236))->click();
  const int alarms = static_cast<int>(std::count_if(
      day.events.begin(), day.events.end(), [](const DeviceEvent& e) { return e.kind == 2; }));
  // With a single alarm, numbering without gaps would prove nothing and the range below would
  // shrink to one second.
  ASSERT_GT(alarms, 1);
  EXPECT_EQ(Column(list, 5), QStringList(alarms, QString("2")));
  EXPECT_EQ(Column(list, 0), Numbers(alarms));
  static_cast<QCheckBox*>(page->Control(1235))->click();
  EXPECT_EQ(list->GetItemCount(), static_cast<int>(day.events.size()));
  // Row i must show Events()[i], so bringing the operations back may not simply append them after
  // the alarms.
  for (int i = 0; i < list->GetItemCount(); ++i)
    EXPECT_EQ(list->GetItemText(i, 5).toInt(), page->Events()[i].kind);
  EXPECT_TRUE(Column(list, 1).contains("2013-05-06 10:00:00"));  // the first period's start

  // Both ends of the range are inside it: the first and last alarm second.
  std::vector<SYSTEMTIME> alarm_times;
  for (const DeviceEvent& e : day.events)
    if (e.kind == 2) alarm_times.push_back(e.time);
  // The range alone is changed here; the refill has to apply it to the events of the search
  // already made.
  SetRange(*page, alarm_times.front(), alarm_times.back());
  page->RefillEvents();
  // Events of either kind count, not just alarms, because the range filters by time only. An
  // operation logged between the first and last alarm is therefore inside, which is why the count
  // may exceed the number of alarms.
  int inside = 0;
  for (const DeviceEvent& e : day.events)
    inside += CompareSystemTime(e.time, alarm_times.front()) >= 0 &&
              CompareSystemTime(alarm_times.back(), e.time) >= 0;
  EXPECT_EQ(list->GetItemCount(), inside);
  EXPECT_GE(inside, alarms);
}

TEST_F(PanelLogTest, AColourChangeRecoloursItsRowsAndIsKept) {
  auto page = MakePage();
  boxes_.choose = Folder(DeviceLogMedium("tesk").folder);
  page->OnSearch();
  const CXListCtrl* list = page->DeviceList();
  // indexOf() gives -1 when the list has no alarm, so the check below must stop the test before
  // the value is used as a row.
  const int alarm_row = static_cast<int>(Column(list, 5).indexOf("2"));
  ASSERT_GE(alarm_row, 0);
  // No search or refill follows, so setting the colour must by itself reach both the stored
  // setting and the rows already shown. The row of kind 3 checks that other kinds keep their
  // colour.
  static_cast<CColorPicker*>(page->Control(1256))->SetColor(0x00FF00);
  EXPECT_EQ(CSetting::GetInstance()->GetLogColor(2), 0x00FF00u);
  EXPECT_EQ(list->GetRowTextColor(alarm_row), 0x00FF00u);
  EXPECT_NE(list->GetRowTextColor(Column(list, 5).indexOf("3")), 0x00FF00u);
}

TEST_F(PanelLogTest, ASecondSearchShowsOnlyTheSecondFolder) {
  auto page = MakePage();
  boxes_.choose = Folder(DeviceLogMedium("tesk").folder);
  page->OnSearch();
  boxes_.choose = Folder(DeviceLogMedium("pellam").folder);
  page->OnSearch();
  // The refill rebuilds the list from the stored events, so any left over from the first folder
  // would show up in the count.
  page->RefillEvents();
  EXPECT_EQ(page->DeviceList()->GetItemCount(),
            static_cast<int>(DeviceLogMedium("pellam").events.size()));
}

// A medium's root lists the logs of its day folders; a folder with no log in
// it or below it explains the empty list.
TEST_F(PanelLogTest, ARootFolderListsItsDaysAndOneWithoutLogsSaysSo) {
  auto page = MakePage();
  const DeviceLogDay& day = DeviceLogMedium("tesk");
  // Two parent_path() calls climb just one folder, because the first only removes the slash. The
  // slash appended here is the one Folder() takes off again.
  boxes_.choose =
      Folder(std::filesystem::path(day.folder).parent_path().parent_path().string() + "/");
  page->OnSearch();
  EXPECT_EQ(page->DeviceList()->GetItemCount(), static_cast<int>(day.events.size()));
  EXPECT_TRUE(boxes_.messages.isEmpty());

  const std::string empty = NewFolder();
  // The empty day folder gives the search a level to go down to, so the message is checked for
  // both levels it speaks of.
  std::filesystem::create_directory(empty + "20240101");
  boxes_.choose = Folder(empty);
  page->OnSearch();
  EXPECT_EQ(page->DeviceList()->GetItemCount(), 0);
  EXPECT_EQ(boxes_.messages,
            QStringList{"Neither this folder nor the folders below it hold a device log:\n" +
                        QString::fromStdString(empty)});
}

// Only a search that ran is logged; one that failed says so.
TEST_F(PanelLogTest, FailedCancelledAndRefusedSearchesAreNotLogged) {
  auto page = MakePage();
  const std::string gone = NewFolder();
  boxes_.choose = Folder(gone);
  // The folder exists when it is chosen and is gone when the search reads it, so the failure comes
  // from the search and not from the choice.
  boxes_.afterChoose = [&] { std::filesystem::remove_all(gone); };
  page->OnSearch();
  EXPECT_EQ(boxes_.messages,
            QStringList{"The device logs could not be searched:\n" + QString::fromStdString(gone)});
  EXPECT_EQ(page->DeviceList()->GetItemCount(), 0);

  boxes_.afterChoose = nullptr;
  // An empty answer is a cancel, which must pass without a message or a log entry.
  boxes_.choose.clear();
  boxes_.messages.clear();
  page->OnSearch();
  EXPECT_TRUE(boxes_.messages.isEmpty());

  const int choosers = boxes_.choosers;
  // The third field is the day of the week and the fourth the day. The range runs from 2 January
  // 00:00:00 back to 1 January 23:59:59, one second too early. Both modes must refuse it, one
  // message each, and device mode must do so before it opens a chooser.
  SetRange(*page, SYSTEMTIME{2024, 1, 0, 2, 0, 0, 0, 0}, SYSTEMTIME{2024, 1, 0, 1, 23, 59, 59, 0});
  page->OnSearch();
  page->ShowLogMode(true);
  page->OnSearch();
  EXPECT_EQ(boxes_.choosers, choosers);
  EXPECT_EQ(boxes_.messages, QStringList(2, QString("The end time lies before the start time.")));
  EXPECT_TRUE(LoggedCodes().empty());
}

TEST_F(PanelLogTest, OperateLogRowsWithTheirTexts) {
  // Row 101 is the earliest and rows 100 and 102 share a time, so the expected order 101, 100, 102
  // shows sorting by time with ties left in id order. Operation 99 has no text: its event column
  // is blank, and its description keeps two spaces between "bob" and "odd" where the text would
  // stand.
  Sqlite(ProgramDatabase(),
         "insert into userlog values(100, 'alice', 14, '2024-01-01 10:00:00', '/rec/ch1.avi');"
         "insert into userlog values(101, 'bob', 99, '2024-01-01 09:00:00', 'odd');"
         "insert into userlog values(102, 'bob', 35, '2024-01-01 10:00:00', '/rec/ch2.avi');");
  LogIn("admin", true);
  auto page = MakePage();
  page->ShowLogMode(true);
  auto* users = static_cast<QComboBox*>(page->Control(1269));
  // 9999 is the item data of the entry for all users. It is looked up by data, since its position
  // and caption are not this test's concern.
  users->setCurrentIndex(users->findData(9999));
  page->OnSearch();
  const CXListCtrl* list = page->OperateList();
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(Column(list, 0), Numbers(3));
  EXPECT_EQ(Column(list, 2),
            (QStringList{"2024-01-01 09:00:00", "2024-01-01 10:00:00", "2024-01-01 10:00:00"}));
  EXPECT_EQ(Column(list, 3), (QStringList{"", "Play", "Batch conversion opened"}));
  EXPECT_EQ(list->GetItemText(0, 4), "bob  odd");
  EXPECT_EQ(list->GetItemText(1, 4), "alice Played /rec/ch1.avi");
  // The search logs itself as 51, but only after reading the rows; otherwise the list above would
  // have held four.
  EXPECT_EQ(LoggedCodes().back(), 51);
}

// The first two fields go to LogIn(); administrator is the expected outcome. The name "admin" is
// not enough, as the case with checked set to false shows.
struct RightsCase {
  const char* user;
  bool checked;
  bool administrator;
};

// WithParamInterface adds GetParam() to the existing fixture. TestWithParam would bring in a
// second testing::Test base.
class PanelLogRightsTest : public PanelLogTest, public testing::WithParamInterface<RightsCase> {};

// Rights hold in every handler, not only in what the page shows.
TEST_P(PanelLogRightsTest, OnlyACheckedAdministratorSeesAllAndManagesTheDatabase) {
  const RightsCase c = GetParam();
  CUserMgr::GetInstance()->AddUser("alice", "a-secret");
  CUserMgr::GetInstance()->AddUser("bob", "b-secret");
  // Each of the four names, the empty one included, owns one row. A page limited to its own user
  // thus lists exactly one row, and an administrator's lists four.
  Sqlite(ProgramDatabase(),
         "insert into userlog values(200, 'alice', 3, '2024-01-01 10:00:00', null);"
         "insert into userlog values(201, 'bob', 3, '2024-01-01 10:00:01', null);"
         "insert into userlog values(202, '', 3, '2024-01-01 10:00:02', null);"
         "insert into userlog values(203, 'admin', 3, '2024-01-01 10:00:03', null);");
  LogIn(c.user, c.checked);
  auto page = MakePage();
  int shown = 0;
  // Counts the calls instead of opening a file manager, and reports success each time because the
  // counter is already above zero.
  page->showInFileManager = [&](const std::string& path) {
    EXPECT_EQ(path, ProgramDatabase());
    return ++shown > 0;
  };
  page->ShowLogMode(true);
  auto* users = static_cast<QComboBox*>(page->Control(1269));
  // findData() gives -1 where the entry is absent, so this compares false for ordinary users; the
  // count below then shows that they have a single entry.
  EXPECT_EQ(users->findData(9999) == 0, c.administrator) << c.user;
  if (!c.administrator) {
    EXPECT_EQ(users->count(), 1);
  }
  EXPECT_EQ(!page->Control(1306)->isHidden(), c.administrator);
  EXPECT_EQ(!page->Control(1307)->isHidden(), c.administrator);
  page->OnSearch();
  const QStringList listed = Column(page->OperateList(), 1);
  if (c.administrator) {
    EXPECT_EQ(listed, (QStringList{"alice", "bob", "", "admin"}));
  } else {
    EXPECT_EQ(listed, QStringList{c.user});
  }

  // The handlers are called directly although ordinary users do not see the buttons, so each needs
  // its own check of the rights. The path does not exist, so no import can succeed; what tells the
  // cases apart is whether a chooser opened at all.
  boxes_.choose = "/nonexistent/other.db";
  Import(*page);
  page->OnOpenDatabaseFolder();
  EXPECT_EQ(boxes_.choosers, c.administrator ? 1 : 0);
  EXPECT_EQ(shown, c.administrator ? 1 : 0);
  EXPECT_EQ(Count(LoggedCodes(), 54), c.administrator ? 1 : 0);
  page->ShowLogMode(false);
  EXPECT_TRUE(page->Control(1306)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Sessions, PanelLogRightsTest,
                         testing::Values(RightsCase{"admin", true, true},
                                         RightsCase{"admin", false, false},
                                         RightsCase{"bob", true, false},
                                         RightsCase{"", false, false}));

TEST_F(PanelLogTest, ImportsAreLoggedOnlyWhenTheyHappened) {
  LogIn("admin", true);
  auto page = MakePage();
  page->ShowLogMode(true);
  const std::string source = NewFolder() + "other.db";
  Sqlite(source, Fixture("good_userlog.sql"));
  boxes_.choose = QString::fromStdString(ProgramDatabase());
  Import(*page);
  EXPECT_EQ(boxes_.messages, QStringList{"The program's own database cannot be imported."});

  boxes_.messages.clear();
  // Opening a pipe for reading can block until a writer comes, so the file type has to be checked
  // before the file is opened.
  const std::string pipe = NewFolder() + "pipe.db";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  boxes_.choose = QString::fromStdString(pipe);
  Import(*page);
  EXPECT_EQ(boxes_.messages,
            QStringList{"Only a regular database file can be imported, not a link, folder, pipe "
                        "or device:\n" +
                        QString::fromStdString(pipe)});

  boxes_.messages.clear();
  boxes_.choose = QString::fromStdString(source);
  // The trigger makes the program's database refuse the extra row added to the source. No codes
  // may be logged afterwards, which covers this attempt and the two refused before it.
  Sqlite(ProgramDatabase(), Fixture("refusing_trigger.sql"));
  Sqlite(source, "insert into userlog values(9, 'dave', 1, '2024-02-01 00:00:00', 'refuse me');");
  Import(*page);
  EXPECT_EQ(boxes_.messages, QStringList{"A row could not be imported."});
  EXPECT_TRUE(LoggedCodes().empty());

  boxes_.messages.clear();
  // The same source goes through once the trigger is gone. Of the seven rows counted at the end,
  // one is the import's own entry 55 and six came from the source.
  Sqlite(ProgramDatabase(), "drop trigger refuse_row;");
  Import(*page);
  EXPECT_EQ(boxes_.messages, QStringList{"The import is finished."});
  EXPECT_EQ(Sqlite(ProgramDatabase(),
                   "select count(*) from userlog where operation=55 and "
                   "description='" +
                       source + "';"),
            "1\n");
  EXPECT_EQ(Sqlite(ProgramDatabase(), "select count(*) from userlog;"), "7\n");
}

// The import runs on a worker behind the loading box, which keeps the rest
// of the program from input; its Cancel keeps nothing of the file.
TEST_F(PanelLogTest, AnImportRunsBehindTheLoadingBoxAndCancelKeepsNothing) {
  LogIn("admin", true);
  auto page = MakePage();
  page->ShowLogMode(true);
  const std::string source = NewFolder() + "large.db";
  // The recursive query makes 200000 rows, enough work for the import to be still running when
  // Cancel is clicked. The leading semicolon ends the create statement.
  Sqlite(source, std::string(CSqliteDB::kCreateStatement) +
                     ";with recursive n(i) as (select 1 union all select i + 1 from n "
                     "where i < 200000) insert into userlog(username, operation, updatetime) "
                     "select 'user' || i, 3, '2024-01-01 00:00:00' from n;");
  boxes_.choose = QString::fromStdString(source);
  page->OnImportDatabase();
  ASSERT_TRUE(page->IsImporting());
  CDlgLoading* box = page->ImportBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  box->CancelButton()->click();
  Import(*page);  // no second chooser while one runs: this only waits
  EXPECT_EQ(boxes_.choosers, 1);
  // The box must outlive the import, since it is read here through the old pointer. It has to be
  // non-modal again as well as hidden, so that it no longer holds back input.
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_TRUE(boxes_.messages.isEmpty());
  // The source holds nothing but operation 3, so a zero means that rows copied before the cancel
  // were taken back too.
  EXPECT_EQ(Sqlite(ProgramDatabase(), "select count(*) from userlog where operation=3;"), "0\n");
  EXPECT_EQ(Count(LoggedCodes(), 55), 0);
}

TEST_F(PanelLogTest, ExportsAreLoggedOnlyWhenAWorkbookWasWritten) {
  auto page = MakePage();
  boxes_.choose = Folder(DeviceLogMedium("tesk").folder);
  page->OnSearch();
  // Removes the entry of the device search, so that the codes below come from the exports and the
  // operate search alone.
  ClearProgramDatabase();
  boxes_.choose.clear();
  page->OnExport();
  EXPECT_TRUE(LoggedCodes().empty());
  boxes_.choose = QString::fromStdString(NewFolder() + "device.xlsx");
  page->OnExport();
  page->ShowLogMode(true);
  page->OnSearch();  // lists the one row written so far
  boxes_.choose = QString::fromStdString(NewFolder() + "operate.xlsx");
  page->OnExport();
  // 52 is the device export, 51 the operate search and 53 the operate export. The cancelled export
  // left nothing, otherwise a second 52 would stand in front.
  EXPECT_EQ(LoggedCodes(), (std::vector<int>{52, 51, 53}));
  EXPECT_TRUE(std::filesystem::exists(boxes_.choose.toStdString()));
}

}  // namespace

namespace {

// The page as a user sees it. With TARNVIEW_SCREENSHOTS set to a folder, the
// pictures of both modes are kept there.
TEST_F(PanelLogTest, ThePageDrawsItsControlsAboveTheListOnItsBackground) {
  CSetting::GetInstance()->SetLogColor(2, 0x0000FF);
  CUserMgr::GetInstance()->AddUser("alice", "a-secret");
  CUserMgr::GetInstance()->AddUser("bob", "b-secret");
  Sqlite(
      ProgramDatabase(),
      "insert into userlog values(300, 'alice', 1, '2024-05-02 08:00:00', 'computer: Host box');"
      "insert into userlog values(301, 'alice', 14, '2024-05-02 08:01:10', '/media/2024/ch1.avi');"
      "insert into userlog values(302, 'bob', 52, '2024-05-02 09:12:00', null);");
  LogIn("admin", true);
  auto page = MakePage();
  page->resize(1280, 560);
  page->show();
  boxes_.choose = Folder(DeviceLogMedium("pellam").folder);
  page->OnSearch();
  const QImage device = GrabImage(page.get());
  // The point lies in the 100-pixel strip above the list, at a spot without a control, so it shows
  // the page's background. The list takes the rest of the height: 560 - 100 = 460.
  EXPECT_EQ(PixelAt(device, 1100, 60), 0xF1EBE8u);
  EXPECT_EQ(page->DeviceList()->geometry(), QRect(0, 100, 1280, 460));
  page->ShowLogMode(true);
  page->OnSearch();
  const QImage operate = GrabImage(page.get());
  EXPECT_FALSE(page->Control(1306)->isHidden());
  if (const char* folder = std::getenv("TARNVIEW_SCREENSHOTS")) {
    device.save(QString(folder) + "/log_page_device.png");
    operate.save(QString(folder) + "/log_page_operate.png");
  }
}

}  // namespace
