/*
 * Feeds time-stamped speeds into one curve and repaints the parts that change. TelemetryClock
 * turns each time stamp into the whole second used as x, and it is filled only by SetFileInfo.
 */
#include "app/playback/wnd_speed_curve.h"

#include "app/ui/qt_convert.h"

CWndSpeedCurve::CWndSpeedCurve(QWidget* parent) : CWndCurveBase(parent) {
  curve_.SetUnit("km/h");
  curve_.SetDivisions(5);
  SetYRangeWithLabels(0, 150);
}

void CWndSpeedCurve::Clear() {
  curve_.Clear();
  curve_.SetYRange(0, 150);
  InvalidateData();
}

void CWndSpeedCurve::SetFileInfo(const FileInfo& info) {
  clock_.Set(info);
  RefreshCursorText();
}

void CWndSpeedCurve::ShowFileRange() { ShowRange(clock_.startSecond, clock_.durationMs); }

void CWndSpeedCurve::AddSpeed(unsigned speed, uint64_t timeStamp) {
  const int t = clock_.SecondOf(timeStamp);
  // The signed 64-bit value holds any unsigned speed and keeps the comparison signed.
  if (static_cast<int64_t>(speed) > curve_.GetYMax() || curve_.GetCount() == 0) {
    SetYRangeWithLabels(0, static_cast<int>(speed - speed / 150 + 150));
    InvalidateChart();
  }
  curve_.AddPoint(CurvePoint{t, static_cast<int32_t>(speed)});
  InvalidateData();
}

void CWndSpeedCurve::RemoveAfter(int second) {
  curve_.RemoveAfter(second);
  InvalidateData();
}

void CWndSpeedCurve::SetUnit(int flag) {
  // Only the caption changes; points already in the curve keep their numbers.
  curve_.SetUnit(flag == 1 ? "mph" : "km/h");
  update(ToQRect(curve_.GetUnitBox()));
}

void CWndSpeedCurve::SetYRangeWithLabels(int minimum, int maximum) {
  curve_.SetYRange(minimum, maximum);
  // An empty or reversed range reaches the curve but leaves the old labels standing.
  if (maximum <= minimum) return;
  for (int i = 0; i < 5; ++i) {
    // For 0..150 the labels are 0, 30, 60, 90 and 120; the maximum itself gets none.
    curve_.SetYLabel(i, QString::number(static_cast<int>(i * (maximum - minimum) / 5.0)));
  }
}

void CWndSpeedCurve::DrawData(QPainter* painter, const RECT& data, double start, double end) {
  curve_.Draw(painter, data.left, data.top, data.right, data.bottom, static_cast<int>(start),
              static_cast<int>(end));
}

void CWndSpeedCurve::OnRangeChanged(double start, double end) {
  curve_.SetXRange(start, end);
  InvalidateData();
}
