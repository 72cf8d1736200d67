/*
 * Holds time and value points and draws them as a polyline over a labelled grid. The X and Y
 * ranges set the scale, and the from and to arguments of Draw select which points appear. Draw
 * walks the points once and stops at the first one later than to, so they must stay in time order.
 */
#include "app/playback/draw_curve.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "app/ui/draw_utils.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"
#include "base/auto_lock.h"

void DrawEndDot(QPainter* painter, int x, int y) {
  FillRoundRect(kChartDotColour, painter, x - 4, y - 4, x + 4, y + 4, 6, 6);
}

void CDrawCurve::SetXRange(double start, double end) {
  // An empty or reversed range is ignored; Draw divides by scales derived from it.
  if (start >= end) return;
  time_start_ = start;
  time_end_ = end;
}

void CDrawCurve::SetYRange(double start, double end) {
  if (start >= end) return;
  value_start_ = start;
  value_end_ = end;
}

QString CDrawCurve::GetYLabel(int index) const {
  const auto found = labels_.find(index);
  return found == labels_.end() ? QString() : found->second;
}

// Appends without sorting, so times must not go backwards; InsertPoint finds the place for a late
// one.
void CDrawCurve::AddPoint(const CurvePoint& point) {
  CAutoLock hold(&lock_);
  points_.push_back(point);
}

// Takes the value first, the reverse of CurvePoint's field order. Inserting time 8 into 5, 8, 12
// puts it between 8 and 12.
void CDrawCurve::InsertPoint(int value, int time) {
  const auto at = std::upper_bound(points_.begin(), points_.end(), time,
                                   [](int t, const CurvePoint& p) { return t < p.time; });
  points_.insert(at, CurvePoint{time, value});
}

void CDrawCurve::Clear() {
  CAutoLock hold(&lock_);
  points_.clear();
}

void CDrawCurve::RemoveAfter(int second) {
  CAutoLock hold(&lock_);
  // A point exactly at the second stays.
  std::erase_if(points_, [second](const CurvePoint& p) { return p.time > second; });
}

void CDrawCurve::DrawGrid(QPainter* painter, int left, int top, int right, int bottom,
                          double band) {
  DrawLine(painter, QPoint(left, bottom), QPoint(left, top), kChartGridColour);
  for (int i = 0; i < divisions_; ++i) {
    // With top 0, bottom 100 and 5 divisions the lines lie at 100, 80, 60, 40 and 20. Each label
    // stands in the band above its line, and the top edge gets no line.
    const int y = static_cast<int>(bottom - i * band);
    DrawLine(painter, QPoint(left, y), QPoint(right, y), kChartGridColour);
    painter->setPen(Qt::black);
    const int label_top = static_cast<int>(y - band);
    painter->drawText(QRect(left - 42, label_top, 40, y - label_top),
                      Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, GetYLabel(i));
  }
  if (unit_.isEmpty()) return;
  // Inside the plot at the top of the value axis: left of it, the unit would
  // cover the top division's label.
  unit_box_ = RECT{left + 4, top, left + 84, top + 16};
  painter->setPen(Qt::black);
  painter->drawText(ToQRect(unit_box_), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, unit_);
}

bool CDrawCurve::Draw(QPainter* painter, int left, int top, int right, int bottom, int from,
                      int to) {
  if (!painter || right <= left || bottom <= top || divisions_ < 1) return false;
  painter->save();
  const double band = static_cast<double>(bottom - top) / divisions_;
  // The font shrinks with narrow bands, between 1 and 12, so labels of neighbouring divisions do
  // not collide.
  painter->setFont(CreateUiFont(std::max(1, std::min(static_cast<int>(band), 12)), 700));
  DrawGrid(painter, left, top, right, bottom, band);

  const int f = from == -1 ? static_cast<int>(time_start_) : from;
  // Units per pixel: a time range of 0 to 100 over 200 pixels gives 0.5, so second 50 lands 100
  // pixels from the left.
  const double xs = (time_end_ - time_start_) / (right - left);
  const double ys = (value_end_ - value_start_) / (bottom - top);
  QPolygon line;
  for (const CurvePoint& p : points_) {
    if (p.time < f) continue;
    // Unlike from, to has no -1 shorthand; the caller passes a real second.
    if (p.time > to) break;
    line << QPoint(static_cast<int>((p.time - time_start_) / xs + left),
                   static_cast<int>(bottom - (p.value - value_start_) / ys));
  }
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(ToQColor(kChartSignalColour), 0));
  painter->drawPolyline(line);
  if (!line.isEmpty()) DrawEndDot(painter, line.back().x(), line.back().y());
  painter->restore();
  return !line.isEmpty();
}
