// The X, Y and Z acceleration as a running strip chart over a grid of -2 to
// +2 g: the newest sample at the right edge, each older one 5 pixels left.
#pragma once

#include <cstdint>
#include <vector>

#include "app/playback/wnd_curve_base.h"
#include "plugins/framework/info_block.h"

struct SensorSample {
  uint64_t timeStamp;  // microseconds
  int level;           // 0..255, 127 at 0 g
};

class CWndSensor : public CWndCurveBase {
 public:
  static constexpr int kSampleStep = 5;  // pixels between two samples

  explicit CWndSensor(QWidget* parent = nullptr);

  void Clear();
  void AddSample(const SensorRecord& record, uint64_t timeStamp);
  int GetSampleCount() const { return samples_; }
  const std::vector<SensorSample>& Series(int axis) const { return series_[axis]; }
  // The y of a level inside (top, bottom).
  static int LevelToY(int level, int top, int bottom);

 protected:
  void DrawData(QPainter* painter, const RECT& data, double start, double end) override;

 private:
  void DrawGrid(QPainter* painter, const RECT& data);

  int minimum_ = -2;
  int maximum_ = 2;
  int samples_ = 0;
  std::vector<SensorSample> series_[3];
};
