// The vehicle's speed over the hours of the day. The first sample after a
// Clear sets the value scale, later ones only raise it.
#pragma once

#include "app/playback/draw_curve.h"
#include "app/playback/telemetry_clock.h"
#include "app/playback/wnd_curve_base.h"

class CWndSpeedCurve : public CWndCurveBase {
 public:
  explicit CWndSpeedCurve(QWidget* parent = nullptr);

  // Empties the curve; the scale returns to 0..150, its labels stay until
  // the next sample.
  void Clear();
  void SetFileInfo(const FileInfo& info);
  void ShowFileRange();
  // speed in whole km/h or mph; timeStamp in microseconds.
  void AddSpeed(unsigned speed, uint64_t timeStamp);
  void RemoveAfter(int second);
  // 1: mph, else km/h.
  void SetUnit(int flag);
  void SetYRangeWithLabels(int minimum, int maximum);
  const CDrawCurve& Curve() const { return curve_; }

 protected:
  void DrawData(QPainter* painter, const RECT& data, double start, double end) override;
  void OnRangeChanged(double start, double end) override;

 private:
  CDrawCurve curve_;
  TelemetryClock clock_;
};
