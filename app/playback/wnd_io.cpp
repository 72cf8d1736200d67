/*
 * Draws up to sixteen on/off inputs as rows, eight of them in view. Each status byte is spread
 * over the first eight lanes, and the recording's name block sets how many lanes there are and
 * what they are called. The base class reports range changes, which go to all lanes, and lane
 * slider steps, which move the first row shown. The clock needs the file's times before samples
 * are added or the file's range is shown.
 */
#include "app/playback/wnd_io.h"

#include <QFontMetrics>
#include <algorithm>

#include "app/core/record_alarm_lang_mgr.h"
#include "app/playback/device_text.h"
#include "app/playback/wnd_picker_slider.h"
#include "app/ui/draw_utils.h"

CWndIO::CWndIO(QWidget* parent) : CWndCurveBase(parent) {
  for (int i = 0; i < kLanes; ++i) {
    lanes_[i].SetLabel(
        QString::fromStdString(CRecordAlarmLangMgr::GetInstance()->GetTypeName(1001 + i)));
  }
  FitMargin();
}

// Measures only the lanes in use, so count and labels must be set first. The margin never shrinks
// here: a widest label of 70 gives 76, and shorter names later leave it there.
void CWndIO::FitMargin() {
  const QFontMetrics metrics(CreateUiFont(12, 700));
  int widest = 0;
  for (int i = 0; i < lane_count_; ++i) {
    widest = std::max(widest, metrics.horizontalAdvance(lanes_[i].GetLabel()));
  }
  // The label ends 2 pixels left of the lane.
  SetMargin(std::max(GetMargin(), widest + 6));
}

void CWndIO::Clear() {
  for (CDrawPulse& lane : lanes_) lane.Clear();
  InvalidateData();
}

void CWndIO::SetFileInfo(const FileInfo& info) {
  clock_.Set(info);
  RefreshCursorText();
}

void CWndIO::ShowFileRange() { ShowRange(clock_.startSecond, clock_.durationMs); }

void CWndIO::AddSample(uint64_t timeStamp, uint8_t bits) {
  const int t = clock_.SecondOf(timeStamp);
  // Bits 0b00000101 switch lanes 0 and 2 on and the other six off.
  for (int i = 0; i < 8; ++i) lanes_[i].AddSample(PulseSample{(bits >> i) & 1, t, 0});
  InvalidateData();
}

void CWndIO::RemoveAfter(int second) {
  for (CDrawPulse& lane : lanes_) lane.RemoveAfter(second);
  InvalidateData();
}

// A larger count is ignored and the old one stays. Zero or less is not stopped here; SetIONames
// turns it away before the call.
void CWndIO::SetLaneCount(int n) {
  if (n <= kLanes) lane_count_ = n;
}

void CWndIO::SetIONames(const IONameBlock& block) {
  // The count comes from the recording: more than the block's 16 names
  // cannot be shown. Read by value: a packed block may hold it unaligned.
  const int32_t count = block.count;
  const int n = std::min(count, kMaxInputNames);
  if (n < 1) return;
  SetLaneCount(n);
  for (int i = 0; i < n; ++i) {
    lanes_[i].SetLabel(QString::fromStdString(DeviceFieldText(block.names[i])));
  }
  FitMargin();
  LaneSlider()->SetRange(static_cast<int>(n * 1.5));
  // With 12 names the range is 18, the thumb fraction 8 / 12, and the slider is shown;
  // OnVerticalScroll cuts positions above 4 back to 4.
  LaneSlider()->SetThumbFraction(static_cast<double>(visible_lanes_) / n);
  ShowLaneSlider(n > 8);
  InvalidateChart();
}

void CWndIO::DrawData(QPainter* painter, const RECT& data, double start, double end) {
  if (lane_count_ == 0) return;
  // Rows are sized for all visible places, so three lanes fill only three eighths of the height.
  const double h = static_cast<double>(data.bottom - data.top) / visible_lanes_;
  const int last = std::min(first_lane_ + visible_lanes_, lane_count_);
  for (int k = 0; first_lane_ + k < last; ++k) {
    const int top = static_cast<int>(data.top + k * h);
    const int bottom = static_cast<int>(top + h);
    lanes_[first_lane_ + k].Draw(painter, static_cast<int>(start), static_cast<int>(end), data.left,
                                 top, data.right, bottom);
  }
}

// Hidden lanes get the range too, so scrolling to them needs no further call. The start must not
// be negative, as it becomes unsigned.
void CWndIO::OnRangeChanged(double start, double end) {
  for (CDrawPulse& lane : lanes_) {
    lane.SetRange(static_cast<unsigned>(start), static_cast<unsigned>(end));
  }
}

void CWndIO::OnVerticalScroll(int position) {
  int p = position;
  // Keeps the last page full. With fewer lanes than places the result is negative, and the next
  // line rejects it.
  if (p + visible_lanes_ > lane_count_) p = lane_count_ - visible_lanes_;
  if (p < 0 || p >= lane_count_ || p == first_lane_) return;
  first_lane_ = p;
  InvalidateChart();
}
