// One lane of coloured time spans (the recording bars of one channel). A
// worker may add spans while the GUI thread draws them: every access to the
// span list holds the lane's lock.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "base/mutex_lock.h"
#include "platform/core/win_types.h"

class QPainter;

struct ColorSpan {
  int32_t start;  // seconds of the day
  int32_t end;
  COLORREF colour;
};
static_assert(sizeof(ColorSpan) == 12);

void CopyColorSpan(ColorSpan* destination, const ColorSpan& source);

class CDrawColorCell {
 public:
  CDrawColorCell() = default;
  virtual ~CDrawColorCell() = default;

  // Kept only when end > start.
  void SetRange(double start, double end);
  // After every span with an equal or smaller start.
  void AddSpan(const ColorSpan& span);
  void Clear();
  bool IsEmpty();
  std::vector<ColorSpan> Spans();
  void SetLabel(const QString& text) { label_ = text; }
  const QString& GetLabel() const { return label_; }
  // The spans between from and to (seconds; -1 the range's own ends) across
  // (left, top)-(right, bottom), the label right-aligned left of it.
  void Draw(QPainter* painter, int left, int top, int right, int bottom, int from, int to);

 private:
  CMutexLock lock_;
  std::vector<ColorSpan> spans_;
  QString label_;
  double range_start_ = 0.0;
  double range_end_ = 100.0;
};
