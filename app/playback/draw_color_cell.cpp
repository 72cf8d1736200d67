/*
 * Keeps one lane's coloured spans sorted by start and paints them scaled to a pixel rectangle. The
 * sort order made by AddSpan is what lets Draw stop at the first span past the visible end.
 */
#include "app/playback/draw_color_cell.h"

#include <QPainter>
#include <algorithm>

#include "app/ui/draw_utils.h"
#include "base/auto_lock.h"

void CopyColorSpan(ColorSpan* destination, const ColorSpan& source) {
  if (destination) *destination = source;
}

void CDrawColorCell::SetRange(double start, double end) {
  // Keeps the old range, so the scale in Draw stays positive.
  if (end <= start) return;
  range_start_ = start;
  range_end_ = end;
}

void CDrawColorCell::AddSpan(const ColorSpan& span) {
  CAutoLock hold(&lock_);
  // Among equal starts the newest goes last and is therefore painted on top.
  const auto at = std::upper_bound(spans_.begin(), spans_.end(), span.start,
                                   [](int32_t s, const ColorSpan& x) { return s < x.start; });
  spans_.insert(at, span);
}

void CDrawColorCell::Clear() {
  CAutoLock hold(&lock_);
  spans_.clear();
}

bool CDrawColorCell::IsEmpty() {
  CAutoLock hold(&lock_);
  return spans_.empty();
}

// Returns a copy made under the lock, so the caller can walk it while spans are added.
std::vector<ColorSpan> CDrawColorCell::Spans() {
  CAutoLock hold(&lock_);
  return spans_;
}

void CDrawColorCell::Draw(QPainter* painter, int left, int top, int right, int bottom, int from,
                          int to) {
  if (!painter) return;
  // Comes before the empty check, so a lane without recordings still shows its name.
  if (!label_.isEmpty()) {
    painter->save();
    painter->setFont(CreateUiFont(12, 700));
    painter->drawText(QRect(left - 102, top - 3, 100, bottom - top + 6),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label_);
    painter->restore();
  }
  CAutoLock hold(&lock_);
  if (spans_.empty() || range_start_ >= range_end_ || right <= left || bottom <= top) return;
  // Seconds per pixel: a range of 86400 over 864 pixels gives 100, so a span from 3600 to 7200
  // covers pixels 36 to 72.
  const double q = (range_end_ - range_start_) / (right - left);
  const int f = from == -1 ? static_cast<int>(range_start_) : from;
  const int t = to == -1 ? static_cast<int>(range_end_) : to;
  // A copy, so the cutting below leaves the stored span whole.
  for (ColorSpan span : spans_) {
    if (span.end < f) continue;
    if (span.start > t) break;
    // A span that began before the visible start is cut at both ends.
    if (span.start < f) {
      span.start = f;
      if (span.end > t) span.end = t;
    }
    const int x1 = std::max(static_cast<int>(left + (span.start - range_start_) / q), left);
    // At least one pixel: a short recording must not vanish from a long view.
    const int x2 =
        std::min(std::max(static_cast<int>(left + (span.end - range_start_) / q), x1 + 1), right);
    FillSolidRect(span.colour, painter, RECT{x1, top, x2, bottom});
  }
}
