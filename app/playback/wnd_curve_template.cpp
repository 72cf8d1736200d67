/*
 * Keeps the samples of a played recording as curves over its day and the device events as a list,
 * and draws one view of them at a time. The selected view id picks the event timeline or one of
 * eight curves; an id that maps to neither draws nothing. Calls that bring data only store it and
 * queue a repaint, and the events are filtered by day and visible range while painting. The clock
 * turns time stamps into seconds of the day, so the day must be set before samples are added.
 */
#include "app/playback/wnd_curve_template.h"

#include <QFontMetrics>
#include <QPainter>
#include <bit>
#include <ctime>

#include "app/core/language.h"
#include "app/core/shell_utility.h"
#include "app/ui/cx_img.h"
#include "app/ui/draw_utils.h"
#include "app/ui/popup_draw.h"

namespace {

constexpr int kNoDataText = 10330;

// Labels exist for divisions 0 to divisions - 1, so entry 1, with base -10 and step 6, is labelled
// from -10 to 44 while its range ends at 50.
struct SeriesShape {
  int low, high, divisions, labelStep, labelBase;
};
// Value range, divisions and the label of division i (base + i * step).
constexpr SeriesShape kShapes[CWndCurveTemplate::kSeries] = {
    {0, 9, 8, 1, 1},         {-10, 50, 10, 6, -10}, {0, 400, 5, 80, 0},    {0, 10, 5, 2, 0},
    {0, 10000, 10, 1000, 0}, {0, 80, 8, 10, 0},     {0, 5000, 5, 1000, 0}, {0, 10000, 5, 2000, 0}};

// The series each view id shows, or -1.
int SeriesOfView(int id) {
  switch (id) {
    case 2004:
      return 0;
    case 2005:
    case 3001:
      return 1;
    case 3002:
      return 2;
    default:
      // Ids 4001 to 4005 map in order to series 3 to 7.
      return id >= 4001 && id <= 4005 ? id - 4001 + 3 : -1;
  }
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

}  // namespace

CWndCurveTemplate::CWndCurveTemplate(QWidget* parent) : CWndCurveBase(parent) {
  // Until SetDay is called, today's events are the ones that pass the day test.
  clock_.date = TimeToSystemTime(time(nullptr));
  for (int s = 0; s < kSeries; ++s) {
    const SeriesShape& shape = kShapes[s];
    series_[s].SetYRange(shape.low, shape.high);
    series_[s].SetDivisions(shape.divisions);
    for (int i = 0; i < shape.divisions; ++i) {
      series_[s].SetYLabel(i, QString::number(shape.labelBase + i * shape.labelStep));
    }
  }
}

// Points hold seconds of one day, so those of the former group would mix with the new ones. The
// events stay: they are compared with the clock's date at each paint, so SetDay and SetEvents may
// come in either order.
void CWndCurveTemplate::SetDay(const FileInfo& info) {
  clock_.Set(info);
  for (CDrawCurve& series : series_) series.Clear();
  InvalidateData();
}

void CWndCurveTemplate::SetEvents(const std::vector<EventRecord>& events) {
  events_ = events;
  InvalidateData();
}

void CWndCurveTemplate::AddInputs(uint64_t timeStamp, uint8_t bits) {
  // Counts the set bits, so 0b00000101 gives 2. The result is at most 8 and fits series 0's range
  // of 0 to 9.
  series_[0].AddPoint(CurvePoint{clock_.SecondOf(timeStamp), std::popcount(bits)});
  InvalidateData();
}

void CWndCurveTemplate::SelectSeries(int itemId) {
  view_ = itemId;
  InvalidateData();
}

// Both ends count as inside. The order and any duplicates of the stored events are kept; an event
// at 01:02:03 becomes 3723.
std::vector<int> CWndCurveTemplate::VisibleEventSeconds(double start, double end) const {
  std::vector<int> seconds;
  for (const EventRecord& e : events_) {
    if (!SameDay(e.time, clock_.date)) continue;
    const int s = e.time.wHour * 3600 + e.time.wMinute * 60 + e.time.wSecond;
    if (start <= s && s <= end) seconds.push_back(s);
  }
  return seconds;
}

void CWndCurveTemplate::DrawData(QPainter* painter, const RECT& data, double start, double end) {
  // Every series gets the range, not just the one shown, so none keeps an old range when the view
  // changes.
  for (CDrawCurve& series : series_) series.SetXRange(start, end);
  if (view_ == 2000 || view_ == kEventView) return DrawEventTimeline(painter, data, start, end);
  const int s = SeriesOfView(view_);
  if (s < 0) return;
  const bool drawn = series_[s].Draw(painter, data.left, data.top, data.right, data.bottom,
                                     static_cast<int>(start), static_cast<int>(end));
  if (!drawn) DrawNoData(painter, data);
}

void CWndCurveTemplate::DrawNoData(QPainter* painter, const RECT& data) {
  painter->save();
  painter->setFont(CreateUiFont(12, 400));
  painter->setPen(Qt::darkGray);
  painter->drawText(QRect(data.left, data.top, data.right - data.left, data.bottom - data.top),
                    Qt::AlignCenter | Qt::TextSingleLine,
                    QString::fromStdString(CLanguage::GetInstance()->GetText(kNoDataText)));
  painter->restore();
}

void CWndCurveTemplate::DrawEventTimeline(QPainter* painter, const RECT& data, double start,
                                          double end) {
  if (data.right <= data.left || data.bottom <= data.top || start >= end) return;
  // Nine steps for nine lines leave one step free at the top: a height of 270 gives r = 30 and
  // lines from the bottom edge to 240 above it.
  const int r = (data.bottom - data.top) / 9;
  painter->save();
  // A chart lower than 9 pixels gives r = 0, so the font size is held at 1 or more.
  painter->setFont(CreateUiFont(std::max(1, std::min(r, 12)), 700));
  const int line_height = QFontMetrics(painter->font()).boundingRect("ABC中文").height();
  for (int u = 0; u <= 8; ++u) {
    const int y = data.bottom - u * r;
    painter->setPen(Qt::black);
    painter->drawText(QRect(data.left - 40, y + line_height / 2 - line_height, 38, line_height),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(u));
    DrawLine(painter, QPoint(data.left, y), QPoint(data.right, y), 0x808080);
  }
  painter->restore();

  const std::vector<int> seconds = VisibleEventSeconds(start, end);
  if (seconds.empty()) return DrawNoData(painter, data);
  CCxImg point;
  if (!point.Load(ChartSkinFile("curve/round_point.png"))) return;
  const int mid = (data.top + data.bottom) / 2;
  // A mark's height comes from its index in the visible list, not from a value. A data height of
  // 270 gives a spread of 12, so a mark is moved at most 5 * 12 = 60 pixels from the middle.
  const int spread = (data.bottom - data.top - 22) / 20;
  for (size_t i = 0; i < seconds.size(); ++i) {
    const int x = ValueToAxisX(seconds[i], start, end, data);
    const int o = static_cast<int>(i % 6) * (i / 2 != 0 ? 1 : -1) * spread;
    point.Draw(painter, RECT{x, mid + o - 22, x + 22, mid + o});
  }
}
