// The sample chart of the chart panel: the played group's input activity
// (how many alarm inputs are on, over the day) and the day's device events
// on a timeline. It shows only what the recording and the device logs hold,
// and says so where they hold nothing for the visible hours.
#pragma once

#include <array>
#include <vector>

#include "app/playback/draw_curve.h"
#include "app/playback/telemetry_clock.h"
#include "app/playback/wnd_curve_base.h"

class CWndCurveTemplate : public CWndCurveBase {
 public:
  static constexpr int kSeries = 8;
  static constexpr int kEventView = 2001;
  static constexpr int kInputView = 2004;

  explicit CWndCurveTemplate(QWidget* parent = nullptr);

  // The played group: its day and where its samples fall; its points so far
  // are dropped.
  void SetDay(const FileInfo& info);
  // The device events of the search; those of the group's day are shown.
  void SetEvents(const std::vector<EventRecord>& events);
  // One status sample of the played group: the number of inputs on.
  void AddInputs(uint64_t timeStamp, uint8_t bits);
  void SelectSeries(int itemId);
  int GetSelectedView() const { return view_; }
  const CDrawCurve& Series(int i) const { return series_[i]; }
  // The events of the chart's day inside start..end (seconds of the day).
  std::vector<int> VisibleEventSeconds(double start, double end) const;

 protected:
  void DrawData(QPainter* painter, const RECT& data, double start, double end) override;

 private:
  void DrawEventTimeline(QPainter* painter, const RECT& data, double start, double end);
  void DrawNoData(QPainter* painter, const RECT& data);

  std::array<CDrawCurve, kSeries> series_;
  std::vector<EventRecord> events_;
  int view_ = kEventView;
  TelemetryClock clock_;
};
