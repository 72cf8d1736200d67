// A small calendar of the month in which it was made: one header per month,
// the days in rows of seven, the days with recordings marked. A click on a
// marked day selects it and tells the main window.
#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/core/file_group.h"
#include "platform/core/win_types.h"

struct CalendarDay {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CalendarDay&) const = default;
};

// ((b.year - a.year) * 100 + b.month - a.month) * 100 + b.day - a.day: 0
// when equal, negative when b lies before a.
int CompareCalendarDays(const CalendarDay& a, const CalendarDay& b);

class CWndCalendar : public QWidget {
 public:
  struct Header {
    int year;
    int month;
    QRect rect;
  };

  static constexpr COLORREF kBackground = 0xF1EBE8;
  static constexpr COLORREF kHeaderColor = 0xFF6300;
  static constexpr COLORREF kDayTextColor = 0x525252;
  static constexpr COLORREF kRecordDayColor = 0xFFFF00;  // red 0, green 255, blue 255

  // today: the day the calendar takes for today (the current date when
  // invalid); it shows that day's month.
  explicit CWndCalendar(QWidget* parent = nullptr, QDate today = QDate());

  // The days with recordings: the day folders, or when there are none the
  // start days of the groups; nothing changes when both are empty. The first
  // record day is selected when this month shows it.
  void SetRecordDays(const std::vector<DayRecord>& days,
                     const std::vector<FileGroupRecord>& groups);
  // The selected day, today when none is selected.
  CalendarDay GetSelectedDay() const;

  const std::vector<CalendarDay>& ShownDays() const { return shown_; }
  const std::vector<CalendarDay>& RecordDays() const { return records_; }
  const std::vector<Header>& Headers() const { return headers_; }
  const std::vector<QRect>& DayRects() const { return day_rects_; }
  int GetSelectedIndex() const { return selected_; }
  bool IsRecordDay(const CalendarDay& day) const;

  // True while the main window's loading box shows; clicks then do nothing.
  std::function<bool()> isLoadingVisible;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void Layout();
  QRect DrawingArea() const;
  int IndexOfShownDay(const CalendarDay& day) const;
  void DrawDay(QPainter& painter, int index) const;

  QDate Today() const;

  QDate fixed_today_;
  std::vector<CalendarDay> shown_;
  std::vector<CalendarDay> records_;
  std::vector<Header> headers_;
  std::vector<QRect> day_rects_;
  int selected_ = -1;
};
