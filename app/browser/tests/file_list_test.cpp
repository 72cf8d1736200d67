/*
 * Checks the list of recorded file groups: the texts and colours of its rows, sorting, the played
 * mark and the messages it sends. Rows can be sorted while the groups keep their order, so a row
 * number is not a group index; much of the file checks that clicks, marks and batch conversion go
 * through that mapping. The fixture hands the list a message sink, and posted messages are read
 * there after ProcessEvents(). The last test uses results of a real search instead of made-up
 * groups.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "app/browser/dlg_file_list.h"
#include "app/browser/file_list_texts.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/browser/tests/file_page_test_support.h"
#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/record_color_mgr.h"
#include "app/core/tests/group_list_of.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "app/ui/x_list_ctrl.h"

namespace {

// 26 characters: '-' at index 9, the kind at index 18.
const std::string kNormalName = "/media/day/000120240-01083000N000.avi";
// Differs from the normal name only at index 18, where A replaces N.
const std::string kAlarmName = "/media/day/000120240-01083000A000.avi";

class FileListTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    list = new CDlgFileList(&sink);
    list->resize(700, 300);
    sink.show();
  }
  QString Text(int row, int column) const { return list->List()->GetItemText(row, column); }

  MessageSink sink;
  CDlgFileList* list = nullptr;
};

TEST_F(FileListTest, RowsShowTheGroupsTimesKindAndStatus) {
  // The first group lasts 3665 s: 08:30:00 becomes 09:31:05, and the duration reads "61:05"
  // because minutes do not roll over into hours. The second lasts 45.999 s and is rounded, not
  // cut: it shows "00:46" and ends at 00:00:16. That end lies in the next day, but the date column
  // keeps the day of the start.
  const std::vector<FileGroupRecord> groups = {
      MakeGroup(kNormalName, MakeTime(2024, 3, 1, 8, 30, 0), 61 * 60000 + 5000, 0, 0, 4),
      MakeGroup(kAlarmName, MakeTime(2024, 3, 31, 23, 59, 30), 45000 + 999, 1, 2, 1),
      MakeGroup(kAlarmName, MakeTime(2024, 3, 1, 9, 0, 0), 75 * 60000 + 3000, 1, 0, 2),
  };
  list->SetFileGroups(ListOf(groups));
  ASSERT_EQ(list->List()->GetItemCount(), 3);
  const QString normal = UiText(10161), alarm = UiText(10160), channels = UiText(10004);
  const struct {
    QString date, start, end, duration, description, status;
  } rows[] = {
      {"2024-03-01", "08:30:00", "09:31:05", "61:05", normal + " " + channels + ":4", "normal"},
      {"2024-03-31", "23:59:30", "00:00:16", "00:46", alarm + " " + channels + ":1",
       QString::fromStdString(CRecordAlarmLangMgr::GetInstance()->GetTypeName(1001))},
      {"2024-03-01", "09:00:00", "10:15:03", "75:03", alarm + " " + channels + ":2", ""},
  };
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Text(row, 0), rows[row].date);
    EXPECT_EQ(Text(row, 1), rows[row].start);
    EXPECT_EQ(Text(row, 2), rows[row].end);
    EXPECT_EQ(Text(row, 3), rows[row].duration);
    EXPECT_EQ(Text(row, 4), rows[row].description);
    EXPECT_EQ(Text(row, 6), rows[row].status);
  }
  // No text is cut: every column is at least as wide as what it shows.
  const QFontMetrics metrics(list->List()->font());
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column <= 4; ++column)
      EXPECT_GT(list->List()->columnWidth(column), metrics.horizontalAdvance(Text(row, column)))
          << row << " " << column;
  CRecordColorMgr* colors = CRecordColorMgr::GetInstance();
  // The colour goes with the status: normal and named types have their own, and the alarm with a
  // blank status gets 0.
  EXPECT_EQ(list->List()->GetRowTextColor(0), CRecordColorMgr::GetNormalColor());
  EXPECT_EQ(list->List()->GetRowTextColor(1), colors->GetColor(1001));
  EXPECT_EQ(list->List()->GetRowTextColor(2), 0u);
}

TEST_F(FileListTest, ARenamedTypeColoursItsRowsAfterTheRefresh) {
  CRecordAlarmLangMgr* names = CRecordAlarmLangMgr::GetInstance();
  const std::string old_name = names->GetTypeName(1001);
  ASSERT_EQ(names->SetTypeName(1001, "Door"), 1);
  list->SetFileGroups(ListOf({MakeGroup(kAlarmName, MakeTime(2024, 3, 1), 1000, 1, 1)}));
  EXPECT_EQ(Text(0, 6), "Door");
  // The message is only posted, so the colour can be checked no earlier than after
  // ProcessEvents().
  PostWindowMessage(list, UM_IO_NAMES_CHANGED, 0, 0);
  ProcessEvents();
  EXPECT_EQ(list->List()->GetRowTextColor(0), CRecordColorMgr::GetInstance()->GetColor(1001));
  // The names belong to a shared instance that other tests read as well, so the old one has to be
  // put back.
  names->SetTypeName(1001, old_name);
}

TEST_F(FileListTest, ASortedListPlaysAndMarksTheGroupTheUserSees) {
  std::vector<FileGroupRecord> groups;
  for (int i = 0; i < 3; ++i)
    groups.push_back(MakeGroup(kNormalName, MakeTime(2024, 3, 1, 8 + i), 60000 * (3 - i)));
  list->SetFileGroups(ListOf(groups));
  list->List()->OnColumnClick(3);  // by duration, ascending: groups 2, 1, 0
  ASSERT_EQ(Text(0, 1), "10:00:00");

  // Row 0 shows group 2 after the sort, so the notification must carry 2 and not the row number. A
  // request to switch to the video page follows it.
  list->OnRowDoubleClicked(0);
  list->OnRowDoubleClicked(3);  // below the rows: nothing
  ProcessEvents();
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[0].msg, UM_FILE_LIST_NOTIFY);
  EXPECT_EQ(sink.messages[0].wParam, kFileListDoubleClick);
  EXPECT_EQ(sink.messages[0].lParam, 2);
  EXPECT_EQ(sink.messages[1].msg, UM_SWITCH_PAGE);
  EXPECT_EQ(sink.messages[1].wParam, kTabVideoPage);

  // Group 2 sits in row 0, so the mark must appear there. Index 7 is outside the list and is
  // ignored. The third call offers one group where the list has three, so it is ignored too;
  // otherwise group 0 in row 2 would be marked.
  groups[2].played = 1;
  list->UpdatePlayedMark(ListOf(groups), 2);
  list->UpdatePlayedMark(ListOf(groups), 7);
  list->UpdatePlayedMark(ListOf({groups[2]}), 0);  // another search's list
  const QString played = " " + UiText(11181) + ":" + UiText(64004);
  EXPECT_TRUE(Text(0, 4).endsWith(played));
  EXPECT_FALSE(Text(2, 4).endsWith(played));
  EXPECT_EQ(list->Groups().size(), 3u);
  EXPECT_EQ(list->Groups()[2].played, 1);
}

TEST_F(FileListTest, AClickOnTheDurationHeadingSortsByTheDurationItself) {
  // Sorted as text, "100:00" would come before "99:00". With 99, 100 and 9 minutes, only a
  // comparison of the durations themselves gives 9, 99, 100.
  const int minutes[] = {99, 100, 9};
  std::vector<FileGroupRecord> groups;
  for (int i = 0; i < 3; ++i)
    groups.push_back(MakeGroup(kNormalName, MakeTime(2024, 3, 1, 8 + i), 60000 * minutes[i]));
  list->SetFileGroups(ListOf(groups));
  ProcessEvents();
  QHeaderView* header = list->List()->header();
  // The middle of the heading is in viewport coordinates, matching the viewport that receives the
  // click; near an edge the click could grab the resize handle instead.
  const QPoint heading(header->sectionViewportPosition(CDlgFileList::kColumnDuration) +
                           header->sectionSize(CDlgFileList::kColumnDuration) / 2,
                       header->height() / 2);
  const auto shown = [&] {
    QStringList texts;
    for (int row = 0; row < list->List()->GetItemCount(); ++row)
      texts << Text(row, CDlgFileList::kColumnDuration);
    return texts;
  };
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
  EXPECT_EQ(shown(), QStringList({"09:00", "99:00", "100:00"}));
  // The second click reverses the order. The top row then shows 100 minutes, which is group 1, the
  // index GroupOfRow(0) must still return.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
  EXPECT_EQ(shown(), QStringList({"100:00", "99:00", "09:00"}));
  // The rows keep their groups.
  EXPECT_EQ(list->GroupOfRow(0), 1);
}

TEST_F(FileListTest, BatchConversionTakesTheSelectedGroups) {
  std::vector<std::vector<std::pair<int, ChannelSetRecord>>> calls;
  list->batchConvert = [&](const auto& groups) { calls.push_back(groups); };
  list->OnBatchConvert();
  EXPECT_TRUE(calls.empty()) << "no rows, no box";

  std::vector<FileGroupRecord> groups;
  for (int i = 0; i < 3; ++i)
    groups.push_back(MakeGroup(kNormalName, MakeTime(2024, 3, 1, 8 + i), 60000 * (3 - i)));
  list->SetFileGroups(ListOf(groups));
  // Ascending by duration the rows hold groups 2, 1 and 0. Selecting rows 0 and 2 must therefore
  // hand over groups 2 and 0, in row order, each with its index in the unsorted list. The start
  // hour 10 = 8 + 2 confirms that the record belongs to the index.
  list->List()->OnColumnClick(3);
  list->List()->topLevelItem(0)->setSelected(true);
  list->List()->topLevelItem(2)->setSelected(true);
  QMenu* menu = list->MakeContextMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), UiText(11004));
  menu->actions()[0]->trigger();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_EQ(calls[0][0].first, 2);
  EXPECT_EQ(calls[0][0].second.start.wHour, 10);
  EXPECT_EQ(calls[0][1].first, 0);
  // The menu is the caller's to delete.
  delete menu;
}

TEST_F(FileListTest, ASearchedMediumListsItsPeriods) {
  const SearchResults& results = SearchedMedium();
  ASSERT_EQ(results.groups.size(), 2u);
  list->SetFileGroups(ListOf(results.groups));
  ASSERT_EQ(list->List()->GetItemCount(), 2);
  // 75 pictures at 40 ms put the last at 74 x 40 = 2960 ms, so "00:03" again depends on rounding;
  // cutting would show "00:02".
  for (int row = 0; row < 2; ++row) {
    const FileGroupRecord& group = results.groups[row];
    EXPECT_EQ(Text(row, 2), FileGroupEndText(group));
    // Three-second periods (the last of their 75 pictures comes at 2.96 s).
    EXPECT_EQ(Text(row, 3), "00:03");
  }
  // The medium's second period is an alarm recording.
  EXPECT_TRUE(Text(0, 4).startsWith(UiText(10161)));
  EXPECT_TRUE(Text(1, 4).startsWith(UiText(10160)));
}

}  // namespace
