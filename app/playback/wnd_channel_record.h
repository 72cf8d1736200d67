// The day chart of where recordings exist: one lane for all channels and one
// per channel (up to 16), each a row of coloured spans, alarm recordings in
// the alarm colour. A double click asks the video page to play that moment.
// The loading worker fills the lanes from a snapshot of the groups it was
// handed; the lanes lock their spans, so the GUI thread may paint meanwhile.
#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "app/core/file_group.h"
#include "app/playback/draw_color_cell.h"
#include "app/playback/wnd_curve_base.h"
#include "base/mutex_lock.h"
#include "platform/window/native_window.h"  // WM_USER

class CWndChannelRecord : public CWndCurveBase {
 public:
  static constexpr int kChannelLanes = kMaxSetMembers;
  static constexpr int kMinLanes = 4;
  // The height below which a lane's label no longer reads.
  static constexpr int kMinLaneHeight = 12;
  // To the video page: play the moment in lParam (seconds since 1970,
  // local time).
  static constexpr uint32_t kPlayAtMessage = WM_USER + 4143;
  static constexpr uintptr_t kPlayAtTime = 1034;
  static constexpr COLORREF kAllLaneBackground = MakeColorRef(221, 228, 234);
  static constexpr COLORREF kOddLaneBackground = MakeColorRef(227, 227, 227);
  static constexpr COLORREF kEvenLaneBackground = MakeColorRef(250, 250, 250);

  explicit CWndChannelRecord(QWidget* parent = nullptr);
  ~CWndChannelRecord() override;

  // The most recently made chart, or null.
  static CWndChannelRecord* GetInstance();

  void SetPlayTarget(QObject* videoPage) { play_target_ = videoPage; }
  // Empties every lane.
  void Clear();
  // Adds each group's span to the all-channels lane and to the lane of each
  // channel the group holds. Safe on a worker thread: groups is the
  // worker's own snapshot. Answers 0.
  int LoadGroups(const std::vector<FileGroupRecord>& groups);
  // One lane per channel up to the highest channel of the groups (at least
  // four), labelled and scrollable.
  void SetupLanes(const std::vector<FileGroupRecord>& groups);
  void SetFirstLane(int n);

  int GetLaneCount() const { return lane_count_; }
  int GetFirstLane() const { return first_lane_; }
  int GetVisibleLanes() const { return visible_lanes_; }
  CDrawColorCell& Lane(int i) { return lanes_[i]; }
  CDrawColorCell& AllLane() { return all_lane_; }
  SYSTEMTIME GetDate();

 protected:
  void DrawData(QPainter* painter, const RECT& data, double start, double end) override;
  void OnRangeChanged(double start, double end) override;
  void OnTimeDoubleClicked(double second, QPoint point) override;
  void OnVerticalScroll(int position) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // As many channel lanes shown as fit at a readable height (at least
  // kMinLanes); the lane slider only for the rest.
  void FitLanes();

  std::array<CDrawColorCell, kChannelLanes> lanes_;
  CDrawColorCell all_lane_;
  CMutexLock date_lock_;
  SYSTEMTIME date_{};
  int lane_count_ = kMinLanes;
  int first_lane_ = 0;
  int visible_lanes_ = kMinLanes;
  QPointer<QObject> play_target_;
};
