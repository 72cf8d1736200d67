/*
 * Maintains a visible window of the day at one of eight zoom levels and draws it as a ruler with
 * ticks and time labels. Zooming and SetCursor centre the window on the cursor, whereas scrolling
 * moves the window and leaves the cursor alone. Both keep it inside the day at full width. Pixel
 * conversions use the rectangle stored by the last SetRulerRect, which Draw also calls, so they
 * match what is on screen.
 */
#include "app/playback/draw_time_scale.h"

#include <QPainter>
#include <cmath>
#include <cstdio>

#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"

namespace {

constexpr COLORREF kRulerColour = MakeColorRef(123, 123, 123);
constexpr double kTiny = 0.000001;

// Single-line text in the box (l, t, r, b), aligned as asked and at the bottom.
void DrawLabel(QPainter* painter, const std::string& text, int l, int t, int r, int b,
               Qt::Alignment horizontal) {
  painter->drawText(QRect(l, t, r - l, b - t), horizontal | Qt::AlignBottom | Qt::TextSingleLine,
                    QString::fromStdString(text));
}

void Tick(QPainter* painter, int x, int bottom, int height) {
  painter->drawLine(x, bottom, x, bottom - height);
}

}  // namespace

std::string FormatSecondOfDay(int second) {
  char text[32];
  // Second 3725 becomes 01:02:05.
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", second / 3600, second % 3600 / 60,
                second % 60);
  return text;
}

std::string FormatTickLabel(double second) {
  // Rounds to the nearest second before the seconds are dropped; otherwise 3599.9999 would read
  // 00:59 instead of 01:00.
  const auto s = static_cast<unsigned>(second + 0.5);
  char text[32];
  std::snprintf(text, sizeof(text), "%02u:%02u", s / 3600, s % 3600 / 60);
  return text;
}

// Each row gives the span in seconds, its major ticks and the minor intervals between two of them:
// 3H has a major tick every 1200 seconds and a minor one every 120. Spans must ascend, as zooming
// and SetLevelFromDuration rely on it.
CDrawTimeScale::CDrawTimeScale()
    : levels_{{{300, 5, 6, "5M"},
               {600, 10, 6, "10M"},
               {1800, 10, 6, "30M"},
               {3600, 10, 6, "1H"},
               {10800, 9, 10, "3H"},
               {21600, 6, 6, "6H"},
               {43200, 12, 6, "12H"},
               {86400, 12, 2, "24H"}}} {}

void CDrawTimeScale::ZoomIn() {
  if (level_ <= 0) return;
  --level_;
  Recentre();
}

void CDrawTimeScale::ZoomOut() {
  if (level_ >= kLevels - 1) return;
  ++level_;
  Recentre();
}

void CDrawTimeScale::SetCursor(int second) {
  cursor_ = second;
  Recentre();
}

// Does not recentre, so the ruler stays still under the mouse.
void CDrawTimeScale::SetCursorAtX(int x) { cursor_ = static_cast<int>(XToTime(x)); }

void CDrawTimeScale::Recentre() {
  const double half = levels_[level_].span / 2;
  // Near midnight the window sticks to the day's start: on the 1H level, cursor 1000 gives 0 to
  // 3600, while cursor 5000 gives 3200 to 6800.
  if (cursor_ < half) {
    start_ = 0;
    end_ = 2 * half;
    return;
  }
  start_ = cursor_ - half;
  end_ = cursor_ + half;
  if (end_ > kDay) {
    end_ = kDay;
    start_ = kDay - 2 * half;
  }
}

double CDrawTimeScale::XToTime(int x) const {
  if (RulerEmpty()) return 0.0;
  return start_ + (end_ - start_) / (ruler_.right - ruler_.left) * (x - ruler_.left);
}

// Not clamped: a cursor scrolled out of the window gives an x outside the ruler.
int CDrawTimeScale::CursorToX() const {
  if (start_ > end_ || RulerEmpty()) return 0;
  return static_cast<int>((cursor_ - start_) / (end_ - start_) * (ruler_.right - ruler_.left) +
                          ruler_.left);
}

void CDrawTimeScale::ScrollRight() {
  // The widest level already shows the whole day. Otherwise a step is a tenth of the window, 360
  // seconds on 1H.
  if (level_ == kLevels - 1) return;
  Shift(static_cast<int>(0.1 * (end_ - start_)));
}

void CDrawTimeScale::ScrollLeft() {
  if (level_ == kLevels - 1) return;
  Shift(static_cast<int>(-0.1 * (end_ - start_)));
}

void CDrawTimeScale::ScrollToEnd(double second) { Shift(static_cast<int>(second - end_)); }

void CDrawTimeScale::Shift(int d) {
  double s = start_ + d;
  double e;
  // Stops at the day's start without shrinking: 100 to 3700 shifted by -360 becomes 0 to 3600.
  if (s < kTiny) {
    s = 0;
    e = end_ - start_;
  } else {
    e = end_ + d;
    if (e > kDay) {
      e = kDay;
      s = kDay - (end_ - start_);
    }
  }
  if (std::fabs(s - start_) > kTiny || std::fabs(e - end_) > kTiny) {
    start_ = s;
    end_ = e;
  }
}

void CDrawTimeScale::SetLevelFromDuration(double a, double b) {
  if (b <= a) return;
  // a and b are milliseconds and spans are seconds: a difference of 1500000 is 1500 seconds and
  // picks 30M. Anything over 12 hours keeps the last level. The window itself changes only with
  // the next Recentre.
  const auto d = static_cast<int64_t>((b - a) / 1000);
  level_ = kLevels - 1;
  for (int i = 0; i < kLevels - 1; ++i) {
    if (d <= levels_[i].span) {
      level_ = i;
      break;
    }
  }
}

int CDrawTimeScale::GetMajorInterval() const {
  if (level_ < 0 || level_ >= kLevels) return 1;
  return levels_[level_].span / levels_[level_].majorTicks;
}

// Needs end_ to differ from start_.
int CDrawTimeScale::PixelOf(double second) const {
  return static_cast<int>(ruler_.left +
                          (ruler_.right - ruler_.left) * (second - start_) / (end_ - start_));
}

int CDrawTimeScale::GetFirstMajorTick(int* second, int* pixelStep, int* interval) const {
  const int a = GetMajorInterval();
  // Steps up to the next multiple of the interval: from 1000 with an interval of 360 it reaches
  // 1080.
  auto i = static_cast<int>(start_);
  while (i <= end_ && i % a != 0) ++i;
  if (second) *second = i;
  if (interval) *interval = a;
  // Averaged over three intervals to lessen the error of cutting to whole pixels.
  if (pixelStep) *pixelStep = (PixelOf(i + 3.0 * a) - PixelOf(i)) / 3;
  return PixelOf(i);
}

void CDrawTimeScale::SetRulerRect(const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The right edge becomes the last pixel inside the rectangle, the same one Draw uses.
  ruler_ = RECT{rect.left, rect.top, rect.right - 1, rect.bottom};
}

void CDrawTimeScale::Draw(QPainter* painter, const RECT& rect) {
  if (!painter || rect.right <= rect.left || rect.bottom <= rect.top) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setFont(CreateUiFont(12, 400));
  const QPen tick_pen(ToQColor(kRulerColour), 0);
  const QPen text_pen(Qt::black);
  // Must come before GetFirstMajorTick, whose pixels are computed from the stored ruler.
  SetRulerRect(rect);
  const int left = rect.left, top = rect.top, bottom = rect.bottom, right = rect.right - 1;
  painter->setPen(tick_pen);
  painter->drawLine(left, bottom, right, bottom);

  const auto tick = [&](double x, int height) {
    // Set for every tick, because label leaves the text pen behind.
    painter->setPen(tick_pen);
    Tick(painter, static_cast<int>(x), bottom, height);
  };
  const auto label = [&](const std::string& text, int l, int r, Qt::Alignment align) {
    painter->setPen(text_pen);
    DrawLabel(painter, text, l, top - 8, r, bottom - 10, align);
  };

  const TimeScaleLevel& level = levels_[level_];
  // Kept as a fraction, so cutting to pixels does not add up along the ruler. On 1H, 720 pixels
  // give 72 per major and 12 per minor interval.
  const double u = static_cast<double>(right - left) / level.majorTicks;
  const double minor = u / level.minorIntervals;
  int i0 = 0, interval = 1;
  const int p0 = GetFirstMajorTick(&i0, nullptr, &interval);

  // Major ticks with their labels and the minor ticks after each.
  int last_left = p0 - 20;
  std::string last_text;
  bool beyond = false;
  for (int k = 0; k <= level.majorTicks && !beyond; ++k) {
    const double x = p0 + k * u;
    if (x > right) break;
    tick(x, 10);
    last_text = FormatTickLabel(i0 + static_cast<double>(k) * interval);
    last_left = static_cast<int>(x) - 20;
    label(last_text, last_left, static_cast<int>(last_left + u), Qt::AlignLeft);
    for (int j = 1; k < level.majorTicks && j < level.minorIntervals; ++j) {
      // Also ends the outer loop, as all later ticks would lie further right.
      beyond = x + j * minor > right;
      if (beyond) break;
      tick(x + j * minor, 5);
    }
  }
  // Minor ticks before the first major one.
  for (int j = 1; j < level.minorIntervals && p0 - j * minor >= left; ++j) tick(p0 - j * minor, 5);

  // The edges get a tick, and a label where there is room for one.
  if (p0 - 20 > left) tick(left, 10);
  if (p0 - 20 > left + 3) label(FormatTickLabel(start_), left - 40, left, Qt::AlignRight);
  const int last_width = GetTextExtentOf(QString::fromStdString(last_text), nullptr, painter);
  // The right edge is labelled only if more than 9 pixels remain after the last label's text.
  if (right - last_left - last_width > 9) {
    tick(right, 10);
    // Adding 59 rounds up to the full minute: an end of 3601 reads 01:01, while 3600 stays 01:00.
    label(FormatTickLabel(end_ + 59), right - 10, right + 50, Qt::AlignLeft);
  }
  painter->restore();
}
