/*
 * Keeps three series of sensor levels, one per axis, and draws them as curves over a labelled
 * grid. AddSample appends one level to each series, so they stay equally long, and marks the data
 * as changed. DrawData puts the newest sample at the right edge and walks back in fixed steps, so
 * the spacing follows the sample count and not the time stamps.
 */
#include "app/playback/wnd_sensor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "app/playback/draw_curve.h"
#include "app/playback/gps_text.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"

namespace {

constexpr COLORREF kAxisColours[3] = {MakeColorRef(20, 20, 230), MakeColorRef(235, 26, 32),
                                      MakeColorRef(28, 124, 50)};

}  // namespace

CWndSensor::CWndSensor(QWidget* parent) : CWndCurveBase(parent) {}

void CWndSensor::Clear() {
  samples_ = 0;
  for (auto& series : series_) series.clear();
  InvalidateData();
}

void CWndSensor::AddSample(const SensorRecord& record, uint64_t timeStamp) {
  const int16_t values[3] = {record.x, record.y, record.z};
  for (int axis = 0; axis < 3; ++axis) {
    series_[axis].push_back(
        SensorSample{timeStamp, static_cast<int>(SensorLevel(values[axis], record.scale))});
  }
  ++samples_;
  InvalidateData();
}

// Rescales 0..255 to 0..10000 and shows only the band from 7000 at the top to 3000 at the bottom.
// Level 127 becomes 4980, which in a plot 200 high lies 101 below the top. Levels outside the band
// give a y outside the plot.
int CWndSensor::LevelToY(int level, int top, int bottom) {
  const int per_mille = level * 10000 / 255;
  return static_cast<int>((7000 - per_mille) / 4000.0 * (bottom - top) + top);
}

// The steps are whole numbers, so the last label equals minimum_ only when the span divides by 4:
// from 2 to -2 the labels are +2G, +1G, 0G, -1G and -2G.
void CWndSensor::DrawGrid(QPainter* painter, const RECT& data) {
  const int row = (data.bottom - data.top) / 4;
  const int step = (maximum_ - minimum_) / 4;
  painter->setFont(CreateUiFont(12, 700));
  const int text_height = QFontMetrics(painter->font()).height();
  for (int k = 0; k <= 4; ++k) {
    const int g = maximum_ - k * step;
    const int y = data.top + k * row;
    const QString label = (g > 0 ? "+" : "") + QString::number(g) + "G";
    painter->setPen(Qt::black);
    painter->drawText(QRect(data.left - 42, y - text_height / 2, 40, text_height),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label);
    painter->setPen(QPen(ToQColor(kChartGridColour), 0, Qt::DotLine));
    painter->drawLine(data.left - 2, y, data.right - 1, y);
  }
}

void CWndSensor::DrawData(QPainter* painter, const RECT& data, double, double) {
  painter->save();
  // Drawn before the clip is set, because the labels lie left of the data rectangle.
  DrawGrid(painter, data);
  if (samples_ > 0) {
    painter->setClipRect(ToQRect(data));
    for (int axis = 0; axis < 3; ++axis) {
      QPolygon line;
      const auto& series = series_[axis];
      int x = data.right;
      for (auto s = series.rbegin(); s != series.rend() && x >= data.left; ++s, x -= kSampleStep) {
        line << QPoint(x, LevelToY(s->level, data.top, data.bottom));
      }
      painter->setPen(QPen(ToQColor(kAxisColours[axis]), 2));
      painter->drawPolyline(line);
    }
  }
  painter->restore();
}
