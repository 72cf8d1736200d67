// One value-over-time curve with its value axis, grid, division labels and
// unit text (the speed chart and the sample chart). Adds, clears and removals
// hold the lock; drawing happens on the GUI thread, where the points are
// added too.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "base/mutex_lock.h"
#include "platform/core/win_types.h"

class QPainter;

struct CurvePoint {
  int32_t time;  // second of the day
  int32_t value;
};
static_assert(sizeof(CurvePoint) == 8);

class CDrawCurve {
 public:
  CDrawCurve() = default;
  virtual ~CDrawCurve() = default;

  // Each kept only when start < end.
  void SetXRange(double start, double end);
  void SetYRange(double start, double end);
  int GetYMax() const { return static_cast<int>(value_end_); }
  void SetDivisions(int n) { divisions_ = n; }
  void SetYLabel(int index, const QString& text) { labels_[index] = text; }
  QString GetYLabel(int index) const;
  void SetUnit(const QString& text) { unit_ = text; }
  const QString& GetUnit() const { return unit_; }
  void AddPoint(const CurvePoint& point);
  // Before the first point with a later time.
  void InsertPoint(int value, int time);
  int GetCount() const { return static_cast<int>(points_.size()); }
  const std::vector<CurvePoint>& Points() const { return points_; }
  void Clear();
  // Removes every point after the second.
  void RemoveAfter(int second);
  const RECT& GetUnitBox() const { return unit_box_; }
  // Axis, grid, labels, unit, then the points from..to (from -1: the time
  // range's start) with a dot at the last one drawn; false when no point
  // was drawn.
  bool Draw(QPainter* painter, int left, int top, int right, int bottom, int from, int to);

 private:
  void DrawGrid(QPainter* painter, int left, int top, int right, int bottom, double band);

  CMutexLock lock_;
  std::vector<CurvePoint> points_;
  std::map<int, QString> labels_;
  double time_end_ = 100.0;
  double time_start_ = 0.0;
  double value_end_ = 100.0;
  double value_start_ = 0.0;
  int divisions_ = 5;
  QString unit_;
  RECT unit_box_{0, 0, 0, 0};
};

// Shared by the curve and the pulse lanes: the chart colours and the dot at
// the newest point.
constexpr COLORREF kChartGridColour = MakeColorRef(174, 174, 174);
constexpr COLORREF kChartSignalColour = MakeColorRef(5, 87, 255);
constexpr COLORREF kChartDotColour = MakeColorRef(100, 140, 250);
void DrawEndDot(QPainter* painter, int x, int y);
