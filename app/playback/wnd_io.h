// The alarm inputs as on/off lanes with their names, eight at a time, more
// behind the lane slider.
#pragma once

#include <array>

#include "app/playback/draw_pulse.h"
#include "app/playback/telemetry_clock.h"
#include "app/playback/wnd_curve_base.h"

class CWndIO : public CWndCurveBase {
 public:
  static constexpr int kLanes = kMaxInputNames;

  explicit CWndIO(QWidget* parent = nullptr);

  void Clear();
  void SetFileInfo(const FileInfo& info);
  void ShowFileRange();
  // Bit i of bits is input i + 1 (the first eight inputs).
  void AddSample(uint64_t timeStamp, uint8_t bits);
  void RemoveAfter(int second);
  // Accepted up to 16.
  void SetLaneCount(int n);
  // The lane count and labels from the recording's input names, each read
  // within its field.
  void SetIONames(const IONameBlock& block);

  int GetLaneCount() const { return lane_count_; }
  int GetFirstLane() const { return first_lane_; }
  const CDrawPulse& Lane(int i) const { return lanes_[i]; }

 protected:
  void DrawData(QPainter* painter, const RECT& data, double start, double end) override;
  void OnRangeChanged(double start, double end) override;
  void OnVerticalScroll(int position) override;

 private:
  // A margin that holds the widest lane label.
  void FitMargin();

  std::array<CDrawPulse, kLanes> lanes_;
  int lane_count_ = 8;
  int visible_lanes_ = 8;
  int first_lane_ = 0;
  TelemetryClock clock_;
};
