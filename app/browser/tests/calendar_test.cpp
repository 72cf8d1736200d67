/*
 * Tests the calendar of recording days and the folder chooser. The calendar is made for a fixed
 * date, is given day folders or file groups through SetRecordDays, and is then checked by its day
 * list, its cell rectangles, its painted pixels and the messages that clicks post to the sink. The
 * folder tests answer the chooser from a lambda, so no dialog waits for a user.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <cstring>

#include "app/browser/browse_folder.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/browser/tests/file_page_test_support.h"
#include "app/browser/wnd_calendar.h"
#include "app/ui/qt_convert.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"

namespace {

// The path follows the date with padded numbers: 12 February 2024 gives "/media/20240212/".
DayRecord MakeDay(int year, int month, int day) {
  DayRecord record{};
  record.year = year;
  record.month = month;
  record.day = day;
  std::snprintf(record.path, sizeof(record.path), "/media/%04d%02d%02d/", year, month, day);
  return record;
}

FileGroupRecord GroupOn(int year, int month, int day) {
  return MakeGroup("/media/a.avi", MakeTime(year, month, day, 10), 1000);
}

class CalendarTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    // The date passed in plays the part of today, so the expected values do not depend on the day
    // the tests run. February 2024 also covers a leap year, with 29 days.
    calendar = new CWndCalendar(&sink, QDate(2024, 2, 10));
    calendar->resize(300, 240);
    sink.show();
  }
  // Days count from 1 and cells from 0, so day 10 is cell 9. This holds only while the shown list
  // starts with the first of the month.
  int IndexOf(int day) const { return day - 1; }
  CalendarDay Day(int day) const { return calendar->ShownDays()[IndexOf(day)]; }

  MessageSink sink;
  CWndCalendar* calendar = nullptr;
};

// The sign is the reverse of the usual one: a later first date gives a negative result. The year
// decides before month and day, so 31 December 2023 against 1 January 2024 is positive.
TEST(CalendarDays, CompareWholeDates) {
  EXPECT_EQ(CompareCalendarDays({2024, 2, 5}, {2024, 2, 5}), 0);
  EXPECT_LT(CompareCalendarDays({2024, 3, 5}, {2024, 2, 5}), 0);
  EXPECT_GT(CompareCalendarDays({2023, 12, 31}, {2024, 1, 1}), 0);
}

TEST_F(CalendarTest, ShowsTheMonthItWasMadeIn) {
  ASSERT_EQ(calendar->ShownDays().size(), 29u);
  EXPECT_EQ(calendar->GetSelectedIndex(), 9);
  EXPECT_EQ(calendar->GetSelectedDay(), (CalendarDay{2024, 2, 10}));
  ASSERT_EQ(calendar->Headers().size(), 1u);
  EXPECT_EQ(calendar->Headers()[0].month, 2);
  // Seven days a row, each row 22 pixels below the one before.
  const std::vector<QRect>& cells = calendar->DayRects();
  // (300 - 20) / 7 makes cells 40 wide. Cell 8 is the ninth day, in the second column of the
  // second row: x is 50 and y is 46. The first of the month takes the first column whatever its
  // weekday.
  const int w = (300 - 20) / 7;
  EXPECT_EQ(cells[0], QRect(10, 2 + 22, w, 20));
  EXPECT_EQ(cells[8], QRect(10 + w, 2 + 44, w, 20));
}

TEST_F(CalendarTest, RecordDaysMarkOnlyTheirOwnDates) {
  // A group of another month no longer marks the same day of this one.
  calendar->SetRecordDays({}, {GroupOn(2024, 3, 5)});
  EXPECT_FALSE(calendar->IsRecordDay(Day(5)));
  // The only record day lies in March, so no cell of the shown February is selected and the
  // selected day falls back to today.
  EXPECT_EQ(calendar->GetSelectedIndex(), -1);
  EXPECT_EQ(calendar->GetSelectedDay(), (CalendarDay{2024, 2, 10})) << "today";

  calendar->SetRecordDays(
      {}, {GroupOn(2024, 2, 7), GroupOn(2024, 2, 7), GroupOn(2024, 3, 5), GroupOn(2024, 2, 20)});
  // The second group of 7 February adds nothing, and the days keep the order in which they were
  // given instead of being sorted.
  EXPECT_EQ(calendar->RecordDays(),
            (std::vector<CalendarDay>{{2024, 2, 7}, {2024, 3, 5}, {2024, 2, 20}}));
  EXPECT_TRUE(calendar->IsRecordDay(Day(7)));
  EXPECT_TRUE(calendar->IsRecordDay(Day(20)));
  EXPECT_FALSE(calendar->IsRecordDay(Day(5)));
  // The first record day of the list becomes the selection, not today.
  EXPECT_EQ(calendar->GetSelectedIndex(), IndexOf(7));
  // One header per month of the record days.
  ASSERT_EQ(calendar->Headers().size(), 3u);
  EXPECT_EQ(calendar->Headers()[1].month, 3);

  // Day folders come first; the groups are not looked at.
  calendar->SetRecordDays({MakeDay(2024, 2, 12), MakeDay(2024, 2, 14)}, {GroupOn(2024, 2, 7)});
  EXPECT_EQ(calendar->RecordDays(), (std::vector<CalendarDay>{{2024, 2, 12}, {2024, 2, 14}}));
  EXPECT_EQ(calendar->GetSelectedDay(), (CalendarDay{2024, 2, 12}));

  calendar->SetRecordDays({}, {});
  EXPECT_EQ(calendar->RecordDays().size(), 2u) << "nothing given, nothing changed";

  // Other days with recordings are filled; days without keep the background.
  const QImage image = GrabImage(calendar);
  const auto pixel = [&](int day) {
    const QRect cell = calendar->DayRects()[IndexOf(day)];
    // Samples near the left edge at half the cell height. Day 12 is left out because it is the
    // selected one; day 7 was a record day earlier and must have lost its colour.
    return PixelAt(image, cell.x() + 3, cell.y() + 10);
  };
  EXPECT_EQ(pixel(14), CWndCalendar::kRecordDayColor);
  EXPECT_EQ(pixel(13), CWndCalendar::kBackground);
  EXPECT_EQ(pixel(7), CWndCalendar::kBackground);
}

TEST_F(CalendarTest, AClickSelectsOnlyADayWithRecordings) {
  calendar->SetRecordDays({MakeDay(2024, 2, 12), MakeDay(2024, 2, 14)}, {});
  const auto click = [&](int day) {
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->DayRects()[IndexOf(day)].center());
  };
  // Neither click may post anything: day 13 has no recordings, and day 12 became the selection
  // when the record days were set.
  click(13);
  click(12);  // already selected
  ProcessEvents();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(calendar->GetSelectedDay(), (CalendarDay{2024, 2, 12}));

  bool loading = true;
  // Reads the flag by reference, so the same click on day 14 is dropped while loading is true and
  // accepted once it is false.
  calendar->isLoadingVisible = [&] { return loading; };
  click(14);
  ProcessEvents();
  EXPECT_TRUE(sink.messages.empty());
  loading = false;
  click(14);
  ProcessEvents();
  // Just one message after all these clicks also shows that the dropped one was not kept for
  // later.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].msg, UM_CALENDAR_DAY);
  EXPECT_EQ(sink.messages[0].wParam, kCalendarDayClick);
  EXPECT_EQ(calendar->GetSelectedDay(), (CalendarDay{2024, 2, 14}));
}

TEST(BrowseFolder, OpensAtAnExistingFolderAndGivesEmptyOnCancel) {
  PrepareTest();
  const std::string folder = NewFolder();
  // Drops the closing slash, because absolutePath gives none and the texts are compared as they
  // are.
  const std::string existing = folder.substr(0, folder.size() - 1);
  QString shown;
  bool accept = true;
  // Runs each time the chooser opens: it notes the folder shown and then follows accept, which is
  // changed further down to play a cancel.
  CDialogAnswer answer([&](QDialog& box) {
    auto& chooser = static_cast<QFileDialog&>(box);
    shown = chooser.directory().absolutePath();
    if (!accept) return static_cast<int>(QDialog::Rejected);
    chooser.selectFile(QString::fromStdString(existing));
    return static_cast<int>(QDialog::Accepted);
  });
  CBrowseFolder browse;
  EXPECT_EQ(browse.Browse(existing.c_str(), nullptr), existing);
  EXPECT_EQ(shown.toStdString(), existing);
  EXPECT_EQ(browse.GetPath(), existing);

  const std::string missing = folder + "gone";
  // The chooser still accepts the existing folder here; only the folder it opens at matters, and
  // that cannot be the missing one.
  browse.Browse(missing.c_str(), nullptr);
  EXPECT_NE(shown.toStdString(), missing);

  accept = false;
  EXPECT_EQ(browse.Browse(nullptr, nullptr), "");
  EXPECT_EQ(browse.GetPath(), "");
  // Cancelling empties the chosen path, but a null start folder does not replace the one
  // remembered, even though that folder does not exist.
  EXPECT_EQ(browse.GetInitialFolder(), missing) << "kept from the call before";
}

}  // namespace
