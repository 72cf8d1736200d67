/*
 * Tests the choice of alarm types at two levels. The first tests drive CAlarmTypeSelection alone
 * with box clicks and compare its marks with the codes a search would get. The fixture then puts
 * the same rules behind the real boxes of CDlgFileType and checks their layout, the time range and
 * the messages sent. Those messages are posted, so a test runs ProcessEvents before it looks into
 * the sink.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QTimeEdit>

#include "app/browser/alarm_type_selection.h"
#include "app/browser/dlg_file_type.h"
#include "app/browser/file_page_messages.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"

namespace {

// A table of All and three types.
std::vector<AlarmTypeEntry> FourEntries() {
  // Box numbers are indexes into this table: box 0 is All with code -1, and box 3 stands for 1101.
  return {{-1, "All", 0}, {1002, "b", 0}, {1005, "c", 0}, {1101, "d", 0}};
}

// One click sequence from a fresh selection, with the marks and the search codes expected after
// its last click.
struct ClickCase {
  const char* name;
  std::vector<int> clicks;
  std::vector<bool> marks;  // boxes 0..3 after the clicks
  std::vector<int32_t> codes;
};

TEST(AlarmTypeSelection, MarksMirrorWhatTheSearchGets) {
  // All and single types exclude each other, except when every type is marked: clicks 1, 2, 3 then
  // mark All too and the search gets only -1. One more click on 2 clears that type and All, which
  // leaves 1002 and 1101. The selection is never empty, since clearing the last type or clicking
  // All again ends in All.
  const ClickCase cases[] = {
      {"start", {}, {true, false, false, false}, {-1}},
      {"one type", {1}, {false, true, false, false}, {1002}},
      {"two types in box order", {3, 1}, {false, true, false, true}, {1002, 1101}},
      {"type cleared again", {1, 1}, {true, false, false, false}, {-1}},
      {"every type ends in All", {1, 2, 3}, {true, true, true, true}, {-1}},
      {"a type after every type", {1, 2, 3, 2}, {false, true, false, true}, {1002, 1101}},
      // Once marked types were shown that counted as unselected.
      {"All after types", {1, 3, 0}, {true, false, false, false}, {-1}},
      {"All twice", {0, 0}, {true, false, false, false}, {-1}},
      {"a type after All", {0, 2}, {false, false, true, false}, {1005}},
      {"no box past the table", {4, 25, 30, -1}, {true, false, false, false}, {-1}},
  };
  const std::vector<AlarmTypeEntry> table = FourEntries();
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own selection, so no marks carry over from the case before.
    CAlarmTypeSelection selection;
    selection.Reset(4);
    for (int box : c.clicks) selection.Click(box);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(selection.IsChecked(i), c.marks[i]) << "box " << i;
    // The codes follow the order of the table, not of the clicks: clicking 3 and then 1 gives 1002
    // before 1101.
    EXPECT_EQ(selection.SelectedCodes(table), c.codes);
  }
}

TEST(AlarmTypeSelection, UncheckClearsOneOrAll) {
  const std::vector<AlarmTypeEntry> table = FourEntries();
  CAlarmTypeSelection selection;
  selection.Reset(4);
  for (int box : {1, 2}) selection.Click(box);
  // Unchecking one of two marked types leaves the other, so 1002 remains.
  selection.Uncheck(2);
  EXPECT_EQ(selection.SelectedCodes(table), std::vector<int32_t>{1002});
  // Box 0 stands for the whole selection here: unchecking it drops the remaining type and falls
  // back to All instead of leaving All unmarked.
  selection.Uncheck(0);
  EXPECT_TRUE(selection.IsChecked(0));
  EXPECT_FALSE(selection.IsChecked(1));
  EXPECT_EQ(selection.SelectedCodes(table), std::vector<int32_t>{-1});
}

class FileTypeTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    panel = new CDlgFileType(&sink);
    panel->resize(350, 700);
    sink.show();
  }
  // isVisibleTo asks whether a box would show if the panel did, so the count does not depend on
  // the panel being on screen.
  int VisibleBoxes() const {
    int n = 0;
    for (int i = 0; i < CDlgFileType::kBoxes; ++i) n += panel->Box(i)->isVisibleTo(panel);
    return n;
  }
  void Click(int box) { panel->Box(box)->click(); }
  // Makes n event types with codes from 2000 up: Events(3) holds 2000 to 2002, named "event 0" to
  // "event 2".
  std::map<int32_t, QString> Events(int n) const {
    std::map<int32_t, QString> events;
    for (int i = 0; i < n; ++i) events[2000 + i] = QString("event %1").arg(i);
    return events;
  }

  MessageSink sink;
  CDlgFileType* panel = nullptr;
};

TEST_F(FileTypeTest, StartsWithTheBuiltInTypesAndAll) {
  EXPECT_EQ(panel->Table().size(), 20u);
  EXPECT_EQ(VisibleBoxes(), 20);
  EXPECT_TRUE(panel->Box(0)->isChecked());
  EXPECT_EQ(panel->GetSelectedAlarmTypes(), std::vector<int32_t>{-1});
  EXPECT_EQ(panel->Table()[1].code, 1001);
  EXPECT_EQ(panel->Table()[19].code, 1107);
  // Ten rows in two columns; the type frame closes 10 pixels below the last.
  EXPECT_EQ(panel->Box(10)->geometry(), QRect(20, 192 + 18 * 9, 125, 16));
  EXPECT_EQ(panel->Box(11)->geometry(), QRect(151, 192, 125, 16));
  const QRect frame = panel->Control(1277)->geometry();
  // With 19 types besides All, the first column is the longer one with ten rows. Its last box
  // starts at 192 + 162 = 354 and is 16 high, so the frame ends at 380.
  EXPECT_EQ(frame.y() + frame.height(), 192 + 18 * 9 + 16 + 10);

  SYSTEMTIME start, end;
  panel->GetTimeRange(start, end);
  const QDate today = QDate::currentDate();
  EXPECT_EQ(std::tuple(start.wYear, start.wMonth, start.wDay, start.wHour, start.wSecond),
            std::tuple(today.year(), today.month(), today.day(), 0, 0));
  EXPECT_EQ(std::tuple(end.wDay, end.wHour, end.wMinute, end.wSecond),
            std::tuple(today.day(), 23, 59, 59));
}

TEST_F(FileTypeTest, ClicksOnTheBoxesKeepMarksAndSelectionTogether) {
  Click(2);   // 1002
  Click(13);  // 1101
  EXPECT_EQ(panel->GetSelectedAlarmTypes(), (std::vector<int32_t>{1002, 1101}));
  EXPECT_FALSE(panel->Box(0)->isChecked());
  Click(0);
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(panel->Box(i)->isChecked()) << i;
  EXPECT_EQ(panel->GetSelectedAlarmTypes(), std::vector<int32_t>{-1});
}

TEST_F(FileTypeTest, EventTypesRebuildTheBoxes) {
  Click(3);
  // The new table discards the click on box 3, so the selection is back at All.
  panel->SetAlarmTypesFromEvents(Events(3));
  EXPECT_EQ(panel->Table().size(), 4u);
  EXPECT_EQ(VisibleBoxes(), 4);
  // All keeps box 0, which shifts the events by one: the third event, "event 2", sits in box 3.
  EXPECT_EQ(panel->Box(3)->text(), "event 2");
  EXPECT_EQ(panel->GetSelectedAlarmTypes(), std::vector<int32_t>{-1});
  // Four entries make two rows: the frame ends 10 pixels below the second.
  const QRect frame = panel->Control(1277)->geometry();
  // Three types besides All fill two rows, which puts the bottom of the frame at 236. The search
  // button moves with it, 6 pixels below and flush with its right edge.
  EXPECT_EQ(frame.y() + frame.height(), 192 + 18 + 16 + 10);
  const QWidget* search = panel->Control(1232);
  EXPECT_EQ(search->x() + search->width(), frame.x() + frame.width());
  EXPECT_EQ(search->y(), frame.y() + frame.height() + 6);

  Click(2);
  // An empty event map is ignored: both the table and the mark on box 2, code 2001, stay as they
  // were.
  panel->SetAlarmTypesFromEvents({});
  EXPECT_EQ(panel->Table().size(), 4u);
  EXPECT_EQ(panel->GetSelectedAlarmTypes(), std::vector<int32_t>{2001});
}

TEST_F(FileTypeTest, MoreEventTypesThanBoxesAreCapped) {
  panel->SetAlarmTypesFromEvents(Events(40));
  // Of the 40 events only the first 25 fit beside All, so the last box, 25, holds code 2024.
  ASSERT_EQ(panel->Table().size(), 26u);
  EXPECT_EQ(panel->Table().back().code, 2024);
  EXPECT_EQ(VisibleBoxes(), 26);
  Click(25);
  EXPECT_EQ(panel->GetSelectedAlarmTypes(), std::vector<int32_t>{2024});
}

TEST_F(FileTypeTest, SearchAsksTheMainWindowToFilter) {
  // Stands ready to answer and record a message box; the last check proves that none came up.
  BoxAnswers answers;
  panel->OnSearch();
  ProcessEvents();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].msg, UM_FILE_PANEL_COMMAND);
  EXPECT_EQ(sink.messages[0].wParam, kPanelApplyCriteria);
  // A search that was sent off locks the type boxes and the search button; a refused one leaves
  // the button usable.
  EXPECT_FALSE(panel->Box(1)->isEnabled());
  EXPECT_FALSE(panel->Control(1232)->isEnabled());
  EXPECT_TRUE(answers.messages.isEmpty());
}

TEST_F(FileTypeTest, EndBeforeStartIsRefusedWithAMessage) {
  BoxAnswers answers;
  // Both dates start as today, so the times alone put the end one second before the start.
  static_cast<QTimeEdit*>(panel->Control(1194))->setTime(QTime(12, 0, 0));
  static_cast<QTimeEdit*>(panel->Control(1196))->setTime(QTime(11, 59, 59));
  panel->OnSearch();
  ProcessEvents();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(answers.messages.size(), 1);
  EXPECT_TRUE(panel->Control(1232)->isEnabled());
  // The range itself is passed on as it stands.
  SYSTEMTIME start, end;
  panel->GetTimeRange(start, end);
  EXPECT_EQ(start.wHour, 12);
  EXPECT_EQ(end.wHour, 11);
}

TEST_F(FileTypeTest, ButtonsAndMessagesReachTheirReceivers) {
  panel->OnChooseFile();
  panel->OnChooseFolder();
  PostWindowMessage(panel, UM_UNCHECK_TYPE, 0, 0);
  ProcessEvents();
  // The two buttons account for both messages: the uncheck request is posted to the panel itself
  // and does not reach the sink.
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[0].msg, UM_OPEN_FILE_DIALOG);
  EXPECT_EQ(sink.messages[1].msg, UM_MAIN_COMMAND);
  EXPECT_EQ(sink.messages[1].wParam, static_cast<uintptr_t>(kCommandOpenFolder));

  // The record-type box closed with OK brings the built-in types back.
  panel->SetAlarmTypesFromEvents(Events(3));
  // Takes the place of the record-type box and reports OK at once, so no window has to be
  // answered.
  panel->recordConfigBox = [](QWidget*) { return true; };
  panel->OnIoSettings();
  ProcessEvents();
  EXPECT_EQ(panel->Table().size(), 20u);
  EXPECT_EQ(sink.messages.back().msg, UM_IO_NAMES_CHANGED);
}

}  // namespace
