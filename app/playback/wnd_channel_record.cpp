/*
 * Draws the recordings of a day as coloured bars over time, one lane per channel below a lane that
 * combines them all. SetupLanes() decides how many lanes there are and LoadGroups() fills them
 * with spans; FitLanes() works out how many fit the height and sets up the lane slider to match.
 * Slider moves come back through OnVerticalScroll() to SetFirstLane(), and DrawData() paints from
 * first_lane_ on. A double click posts the chosen moment to play_target_.
 */
#include "app/playback/wnd_channel_record.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <ctime>

#include "app/core/language.h"
#include "app/core/record_color_mgr.h"
#include "app/core/shell_utility.h"
#include "app/playback/wnd_picker_slider.h"
#include "app/ui/draw_utils.h"
#include "app/ui/window_message.h"
#include "base/auto_lock.h"

namespace {

constexpr int kAllChannelsText = 11160;
constexpr int kChannelText = 10004;
constexpr int kAlarmType = 1001;

// Holds the chart constructed last and does not own it.
std::atomic<CWndChannelRecord*> g_instance{nullptr};

QString Text(int id) { return QString::fromStdString(CLanguage::GetInstance()->GetText(id)); }

SYSTEMTIME Now() { return TimeToSystemTime(time(nullptr)); }

// Turns a group's start into a second of its day, dropping milliseconds, and adds the length. The
// end is not capped at midnight: 23:59:00 plus 120 s gives 86340 to 86460. A nonzero alarm value
// selects the alarm colour.
ColorSpan SpanOf(const FileGroupRecord& group) {
  const SYSTEMTIME& s = group.set.start;
  const int start = s.wHour * 3600 + s.wMinute * 60 + s.wSecond;
  const int end = start + WholeSeconds(group.set.durationMs);
  const COLORREF colour = group.set.alarm == 0
                              ? CRecordColorMgr::GetNormalColor()
                              : CRecordColorMgr::GetInstance()->GetColor(kAlarmType);
  return ColorSpan{start, end, colour};
}

}  // namespace

CWndChannelRecord::CWndChannelRecord(QWidget* parent) : CWndCurveBase(parent), date_(Now()) {
  g_instance = this;
  for (CDrawColorCell& lane : lanes_) lane.SetRange(0, 86400);
  all_lane_.SetRange(0, 86400);
  SetMargin(25);
  all_lane_.SetLabel(Text(kAllChannelsText));
  // Plain numbers serve as labels until SetupLanes() writes the full ones and measures the margin.
  for (int i = 0; i < visible_lanes_; ++i) lanes_[i].SetLabel(QString::number(i + 1));
}

CWndChannelRecord::~CWndChannelRecord() {
  CWndChannelRecord* self = this;
  // Clears the pointer only if it still names this chart, so a newer one stays registered. A
  // failed exchange overwrites its first argument, hence the local copy.
  g_instance.compare_exchange_strong(self, nullptr);
}

CWndChannelRecord* CWndChannelRecord::GetInstance() { return g_instance; }

// Returns a copy made under date_lock_, which LoadGroups() also holds while writing, so a reader
// cannot see a half-written date.
SYSTEMTIME CWndChannelRecord::GetDate() {
  CAutoLock hold(&date_lock_);
  return date_;
}

void CWndChannelRecord::Clear() {
  for (CDrawColorCell& lane : lanes_) lane.Clear();
  all_lane_.Clear();
  InvalidateChart();
}

// Adds to the spans already in the lanes; call Clear() first to replace them. The day comes from
// the first group, and an empty list leaves it as it was. The result is 0 in both cases.
int CWndChannelRecord::LoadGroups(const std::vector<FileGroupRecord>& groups) {
  if (groups.empty()) return 0;
  {
    CAutoLock hold(&date_lock_);
    date_ = groups.front().set.start;
  }
  for (const FileGroupRecord& group : groups) {
    const ColorSpan span = SpanOf(group);
    all_lane_.AddSpan(span);
    // The count comes with the record, so it is clamped to keep the loop inside channels. A
    // channel number without a lane is skipped, though its span still shows in the combined lane.
    const int members = std::clamp(group.set.count, 0, kMaxSetMembers);
    for (int m = 0; m < members; ++m) {
      const int channel = group.set.channels[m];
      if (channel >= 0 && channel < kChannelLanes) lanes_[channel].AddSpan(span);
    }
  }
  return 0;
}

void CWndChannelRecord::SetupLanes(const std::vector<FileGroupRecord>& groups) {
  int count = kMinLanes;
  for (const FileGroupRecord& group : groups) {
    const int members = std::clamp(group.set.count, 0, kMaxSetMembers);
    for (int m = 0; m < members; ++m) {
      // Channels count from 0 and lanes from 1: channel 9 asks for 10 lanes. The result stays
      // within kMinLanes and kChannelLanes.
      count = std::max(count, std::min(group.set.channels[m] + 1, kChannelLanes));
    }
  }
  lane_count_ = count;
  int w = 5;
  const QFontMetrics metrics(CreateUiFont(12, 400));
  for (int i = 0; i < lane_count_; ++i) {
    const QString label = Text(kChannelText) + QString::number(i + 1);
    lanes_[i].SetLabel(label);
    w = std::max(w, metrics.horizontalAdvance(label));
  }
  // The margin follows the widest label: 60 pixels of text give 68.
  SetMargin(w + 8);
  FitLanes();
}

// Needs lane_count_ to be at least kMinLanes, as std::clamp requires ordered bounds; SetupLanes()
// keeps to that. With 12 lanes and room for 9 rows, 8 lanes show (if kMinLanes allows),
// first_lane_ is at most 4 and the thumb fraction is 8 / 12. The visible count has to be settled
// first, since the other values depend on it.
void CWndChannelRecord::FitLanes() {
  const int rows = (DataRect().bottom - DataRect().top) / kMinLaneHeight;
  // One row is the all-channels lane.
  visible_lanes_ = std::clamp(rows - 1, kMinLanes, lane_count_);
  first_lane_ = std::clamp(first_lane_, 0, lane_count_ - visible_lanes_);
  LaneSlider()->SetThumbFraction(static_cast<double>(visible_lanes_) / lane_count_);
  LaneSlider()->SetRange(lane_count_);
  ShowLaneSlider(lane_count_ > visible_lanes_);
  InvalidateChart();
}

void CWndChannelRecord::resizeEvent(QResizeEvent* e) {
  // The base class handles the new size first, because FitLanes() reads DataRect().
  CWndCurveBase::resizeEvent(e);
  FitLanes();
}

void CWndChannelRecord::SetFirstLane(int p) {
  // Past the last full page, the view stops at that page: with 12 lanes and 8 visible, 10 becomes
  // 4. A negative lane is ignored, not moved to 0.
  if (p + visible_lanes_ > lane_count_) p = lane_count_ - visible_lanes_;
  if (p < 0 || p >= lane_count_) return;
  first_lane_ = p;
  InvalidateChart();
}

void CWndChannelRecord::DrawData(QPainter* painter, const RECT& data, double start, double end) {
  // The height is shared by the visible lanes and the combined one. Each bottom edge is cut to a
  // whole pixel and the next row starts there, so rows join without gaps: 100 pixels over 9 rows
  // give rows of 11 and leave 1 at the bottom.
  const double l = static_cast<double>(data.bottom - data.top) / (visible_lanes_ + 1);
  const int from = static_cast<int>(start), to = static_cast<int>(end);
  int row_top = data.top;
  int row_bottom = static_cast<int>(data.top + l);
  FillSolidRect(kAllLaneBackground, painter, RECT{data.left, row_top, data.right, row_bottom});
  all_lane_.Draw(painter, data.left, row_top, data.right, row_bottom, from, to);
  for (int k = 0; k < visible_lanes_ && first_lane_ + k < lane_count_; ++k) {
    const int lane = first_lane_ + k;
    row_top = row_bottom;
    row_bottom = static_cast<int>(row_top + l);
    // The shade follows the lane number, not the row, so a lane keeps its colour when scrolled.
    const COLORREF background = lane % 2 ? kOddLaneBackground : kEvenLaneBackground;
    FillSolidRect(background, painter, RECT{data.left, row_top, data.right, row_bottom});
    lanes_[lane].Draw(painter, data.left, row_top, data.right, row_bottom, from, to);
  }
}

void CWndChannelRecord::OnRangeChanged(double start, double end) {
  // Lanes scrolled out of view get the range too, so they are ready when SetFirstLane() brings
  // them in.
  for (CDrawColorCell& lane : lanes_) lane.SetRange(start, end);
  all_lane_.SetRange(start, end);
  InvalidateData();
}

void CWndChannelRecord::OnTimeDoubleClicked(double second, QPoint) {
  // With no recordings loaded there is nothing to play, so nothing is posted.
  if (all_lane_.IsEmpty()) return;
  SYSTEMTIME day = GetDate();
  day.wHour = day.wMinute = day.wSecond = 0;
  day.wMilliseconds = 0;
  // Midnight of the shown day plus the clicked second; the fraction is cut when the time is
  // posted, so 1803.7 counts as 1803.
  const double t = static_cast<double>(SystemTimeToTime(day)) + second;
  PostWindowMessage(play_target_.data(), kPlayAtMessage, kPlayAtTime, static_cast<intptr_t>(t));
}

void CWndChannelRecord::OnVerticalScroll(int position) {
  const int maximum = LaneSlider()->GetMax();
  // A position within 3 of the maximum counts as the end. At a maximum of 12, position 9 is passed
  // on as 12, and SetFirstLane() pulls that back to the last full page.
  SetFirstLane(position + 3 >= maximum ? maximum : position);
}
