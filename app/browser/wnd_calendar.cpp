/*
 * Shows the days of one month, marks those with recordings and turns a left click on a marked day
 * into a message to the top-level window. The constructor fixes the month and fills shown_;
 * SetRecordDays replaces the marks, chooses the selection and lays out again, as each resize does.
 * Layout works out the headers and cells that painting and clicking read. A day has the same index
 * in shown_ and day_rects_, and selected_ is such an index or -1, so the order of shown_ must not
 * change without a new layout.
 */
#include "app/browser/wnd_calendar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <set>

#include "app/core/shell_utility.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"

namespace {

// The twelve month names have consecutive text numbers from here: May is 11141 + 5 - 1 = 11145.
constexpr int kTextJanuary = 11141;
// Two more than the height of a row, which leaves a gap of two pixels between rows.
constexpr int kRowStep = 22;
constexpr int kRowHeight = 20;
constexpr COLORREF kSelectedTop = 0xE1E1E1;
constexpr COLORREF kSelectedBottom = 0xBBBBBB;
constexpr COLORREF kDayFrame = 0x7F7F7F;

CalendarDay DayOf(const QDate& date) { return {date.year(), date.month(), date.day()}; }

// One number per month, 202405 for May 2024, so that a change of month or year shows in a single
// comparison.
int MonthKey(const CalendarDay& day) { return day.year * 100 + day.month; }

}  // namespace

// Positive when a is the earlier day, the reverse of the usual sign. For 31 May and 1 June of one
// year it gives 100 + 1 - 31 = 70: a day difference never outweighs a month. Use the sign only, as
// the value is not a count of days.
int CompareCalendarDays(const CalendarDay& a, const CalendarDay& b) {
  return ((b.year - a.year) * 100 + b.month - a.month) * 100 + b.day - a.day;
}

CWndCalendar::CWndCalendar(QWidget* parent, QDate today) : QWidget(parent), fixed_today_(today) {
  const CalendarDay now = DayOf(Today());
  // Day 1 is at index 0, so today is at its day number less one.
  selected_ = now.day - 1;
  for (int day = 1; day <= DaysInMonth(now.year, now.month); ++day) {
    const CalendarDay shown{now.year, now.month, day};
    // A result above 0 means "a comes first", so this search keeps shown_ ascending, and the test
    // after it keeps a day from entering twice.
    const auto place = std::lower_bound(
        shown_.begin(), shown_.end(), shown,
        [](const CalendarDay& a, const CalendarDay& b) { return CompareCalendarDays(a, b) > 0; });
    if (place == shown_.end() || !(*place == shown)) shown_.insert(place, shown);
  }
}

QDate CWndCalendar::Today() const {
  return fixed_today_.isValid() ? fixed_today_ : QDate::currentDate();
}

void CWndCalendar::SetRecordDays(const std::vector<DayRecord>& days,
                                 const std::vector<FileGroupRecord>& groups) {
  if (days.empty() && groups.empty()) return;
  records_.clear();
  std::set<int> keys;
  // Takes each date once, at its first appearance: several groups that start on 6 May 2024 share
  // the key 20240506 and give one record day. The given order is kept, and it decides which day is
  // first.
  const auto take = [&](int year, int month, int day) {
    if (keys.insert(year * 10000 + month * 100 + day).second)
      records_.push_back({year, month, day});
  };
  if (!days.empty()) {
    for (const DayRecord& day : days) take(day.year, day.month, day.day);
  } else {
    for (const FileGroupRecord& group : groups)
      take(group.set.start.wYear, group.set.start.wMonth, group.set.start.wDay);
  }
  if (records_.empty()) return;
  // A day of another month is not a day of this one: only a shown day that
  // is the first record day is selected.
  selected_ = IndexOfShownDay(records_.front());
  Layout();
  update();
}

int CWndCalendar::IndexOfShownDay(const CalendarDay& day) const {
  const auto found = std::find(shown_.begin(), shown_.end(), day);
  return found == shown_.end() ? -1 : static_cast<int>(found - shown_.begin());
}

bool CWndCalendar::IsRecordDay(const CalendarDay& day) const {
  return std::find(records_.begin(), records_.end(), day) != records_.end();
}

// The fallback asks for today anew, so without a fixed date it follows the clock past midnight
// although the shown month stays.
CalendarDay CWndCalendar::GetSelectedDay() const {
  if (selected_ >= 0 && static_cast<size_t>(selected_) < shown_.size()) return shown_[selected_];
  return DayOf(Today());
}

QRect CWndCalendar::DrawingArea() const { return rect().adjusted(10, 2, -10, -10); }

// Both lists are emptied before the size is tested, so a widget without area has no cells to paint
// or hit.
void CWndCalendar::Layout() {
  headers_.clear();
  day_rects_.clear();
  if (rect().isEmpty()) return;
  const QRect area = DrawingArea();
  const int w = area.width() / 7;
  int y = area.y();
  // No month has this key, so the first day met always gets a header.
  int key = -1;
  const auto add_header = [&](const CalendarDay& day) {
    if (!headers_.empty()) y += kRowStep;
    headers_.push_back({day.year, day.month, QRect(area.x(), y, area.width(), kRowHeight)});
    key = MonthKey(day);
  };
  for (const CalendarDay& day : records_)
    if (MonthKey(day) != key) add_header(day);
  // Headers made from records are stacked first and all the days go below them; without records
  // the shown month makes its own header in the loop.
  const bool headers_from_records = !headers_.empty();
  int k = 0;
  for (const CalendarDay& day : shown_) {
    if (!headers_from_records && MonthKey(day) != key) {
      add_header(day);
      k = 0;
    }
    // Rows fill from day 1, not by weekday. With one header at y 2, days 1 to 7 lie at 24 and days
    // 8 to 14 at 46.
    if (k % 7 == 0) y += kRowStep;
    day_rects_.emplace_back(area.x() + (k % 7) * w, y, w, kRowHeight);
    ++k;
  }
}

void CWndCalendar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

void CWndCalendar::DrawDay(QPainter& painter, int index) const {
  const QRect& cell = day_rects_[index];
  const RECT r = ToRect(cell);
  // Selection is tested first, so a selected record day shows the grey gradient and not the record
  // colour.
  if (index == selected_) {
    QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
    gradient.setColorAt(0, ToQColor(kSelectedTop));
    gradient.setColorAt(1, ToQColor(kSelectedBottom));
    painter.fillRect(cell, gradient);
    FrameRoundRect(kDayFrame, &painter, r.left, r.top, r.right, r.bottom, 2, 2);
  } else if (IsRecordDay(shown_[index])) {
    painter.fillRect(cell, ToQColor(kRecordDayColor));
    FrameRoundRect(kDayFrame, &painter, r.left, r.top, r.right, r.bottom, 2, 2);
  }
  painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QString::number(shown_[index].day));
}

void CWndCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(kBackground));
  painter.setFont(CreateUiFont(12, 400));
  painter.setPen(ToQColor(kHeaderColor));
  for (const Header& header : headers_) {
    const QString month = UiText(kTextJanuary + header.month - 1);
    painter.drawText(header.rect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine,
                     QString("%1 %2").arg(header.year).arg(month));
  }
  painter.setPen(ToQColor(kDayTextColor));
  for (size_t i = 0; i < day_rects_.size(); ++i) DrawDay(painter, static_cast<int>(i));
}

void CWndCalendar::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !DrawingArea().contains(e->position().toPoint())) return;
  // The callback may be unset, and calling an empty std::function throws, hence the first test.
  if (isLoadingVisible && isLoadingVisible()) return;
  const auto hit = std::find_if(day_rects_.begin(), day_rects_.end(), [&](const QRect& cell) {
    return cell.contains(e->position().toPoint());
  });
  if (hit == day_rects_.end()) return;
  const int index = static_cast<int>(hit - day_rects_.begin());
  if (!IsRecordDay(shown_[index])) return;
  const bool changed = index != selected_;
  selected_ = index;
  update();
  // Sent after selected_ is set, so a receiver that asks for the selected day gets the new one. A
  // click on the day already selected sends nothing.
  if (changed) PostWindowMessage(window(), UM_CALENDAR_DAY, kCalendarDayClick, 0);
}
