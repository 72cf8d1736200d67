// The time ruler of the day charts: eight zoom levels from 5 minutes to 24
// hours, the visible range of seconds of the day (0 to 86400), the cursor
// second, the conversion between seconds and pixels of the last ruler drawn,
// and the ruler's drawing.
#pragma once

#include <array>
#include <string>

#include "platform/core/win_types.h"

class QPainter;

struct TimeScaleLevel {
  int span;            // seconds across the chart
  int majorTicks;      // across the span
  int minorIntervals;  // between two major ticks
  char name[64];
};

// "%02d:%02d:%02d" of the second of the day (86400 reads 24:00:00).
std::string FormatSecondOfDay(int second);
// "%02d:%02d" of the second rounded to the nearest whole one.
std::string FormatTickLabel(double second);

class CDrawTimeScale {
 public:
  static constexpr int kLevels = 8;
  static constexpr double kDay = 86400.0;

  CDrawTimeScale();
  virtual ~CDrawTimeScale() = default;

  void ZoomIn();
  void ZoomOut();
  // Sets the cursor and centres the visible range on it.
  void SetCursor(int second);
  // Moves the cursor to the second under ruler pixel x; the range stays, so
  // the view does not jump away from the mouse.
  void SetCursorAtX(int x);
  int GetCursor() const { return cursor_; }
  double XToTime(int x) const;
  int CursorToX() const;
  std::string FormatCursor() const { return FormatSecondOfDay(cursor_); }
  std::string GetLevelName() const { return levels_[level_].name; }
  int GetLevel() const { return level_; }
  // One tenth of the span; nothing at 24H.
  void ScrollRight();
  void ScrollLeft();
  // Moves the range so that it ends at second (within the day).
  void ScrollToEnd(double second);
  // Moves the range by d whole seconds, keeping it inside the day.
  void Shift(int d);
  bool IsAtStart() const { return start_ <= 0; }
  bool IsAtEnd() const { return end_ >= kDay; }
  double GetStart() const { return start_; }
  double GetEnd() const { return end_; }
  double GetSpanRatio() const { return levels_[level_].span / kDay; }
  // The smallest level whose span holds (b - a) milliseconds in whole
  // seconds; the range stays until the cursor is set.
  void SetLevelFromDuration(double a, double b);
  int GetMajorInterval() const;
  // The pixel of the first major tick at or after the start; its second and
  // the pixel step and seconds of one major interval go to the out values.
  int GetFirstMajorTick(int* second, int* pixelStep, int* interval) const;
  // Draws the ruler into rect and converts pixels over it from now on.
  void Draw(QPainter* painter, const RECT& rect);
  // Converts pixels over the ruler that Draw(rect) would draw, before it is
  // drawn (the window knows its ruler once laid out).
  void SetRulerRect(const RECT& rect);
  const RECT& GetRulerRect() const { return ruler_; }

 private:
  void Recentre();
  int PixelOf(double second) const;
  bool RulerEmpty() const { return ruler_.right <= ruler_.left || ruler_.bottom <= ruler_.top; }

  int level_ = kLevels - 1;
  std::array<TimeScaleLevel, kLevels> levels_;
  int cursor_ = 0;
  double start_ = 0.0;
  double end_ = kDay;
  RECT ruler_{0, 0, 0, 0};
};
