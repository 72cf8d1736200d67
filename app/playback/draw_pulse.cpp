/*
 * Turns on/off samples into a square wave around a dotted middle line. Samples must be added in
 * time order, because Draw stops at the first one past the visible end. The label and middle line
 * are drawn even without samples.
 */
#include "app/playback/draw_pulse.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "app/playback/draw_curve.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"

void CDrawPulse::SetRange(unsigned start, unsigned end) {
  if (start >= end) return;
  range_start_ = start;
  range_end_ = end;
}

void CDrawPulse::RemoveAfter(int second) {
  std::erase_if(samples_, [second](const PulseSample& s) { return s.time > second; });
}

bool CDrawPulse::Draw(QPainter* painter, int from, int to, int left, int top, int right,
                      int bottom) {
  if (!painter || range_start_ >= range_end_ || left >= right || top >= bottom) return false;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setFont(CreateUiFont(std::max(1, std::min(bottom - top - 2, 12)), 700));
  const int mid = (top + bottom) / 2;
  painter->setPen(QPen(ToQColor(kChartGridColour), 0, Qt::DotLine));
  painter->drawLine(left, mid, right - 1, mid);
  if (!label_.isEmpty()) {
    painter->setPen(Qt::black);
    painter->drawText(QRect(left - 202, top, 200, bottom - top),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label_);
  }

  const double q = static_cast<double>(range_end_ - range_start_) / (right - left);
  // A third of the height: a lane from 0 to 30 has its middle at 15 and a of 9, so active runs at
  // 6 and inactive at 24.
  const int a = static_cast<int>((bottom - top) * 0.33);
  const double f = from == -1 ? range_start_ : from;
  const double t = to == -1 ? range_end_ : to;
  QPolygon wave;
  bool previous = false;
  for (const PulseSample& s : samples_) {
    if (s.time < f) continue;
    if (s.time > t) break;
    // A state of 0x100 is inactive, since its low byte is zero.
    const bool active = (s.state & 0xFF) != 0;
    const int y = active ? mid - a : mid + a;
    const int x = static_cast<int>((s.time - static_cast<double>(range_start_)) / q + left);
    // The first visible sample's level is extended back to the left edge.
    if (wave.isEmpty()) {
      wave << QPoint(left, y);
    } else if (active != previous) {
      // The vertical edge stands at the previous sample's x. With inactive at second 10 and active
      // at 20, the wave rises at 10 and stays high up to 20.
      wave << QPoint(wave.back().x(), y);
    }
    wave << QPoint(x, y);
    previous = active;
  }
  painter->setPen(QPen(ToQColor(kChartSignalColour), 0));
  painter->drawPolyline(wave);
  if (!wave.isEmpty()) DrawEndDot(painter, wave.back().x(), wave.back().y());
  painter->restore();
  return !wave.isEmpty();
}
