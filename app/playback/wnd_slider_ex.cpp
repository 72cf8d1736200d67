/*
 * Draws a slider's track and thumb from three pictures each: two end pieces of fixed size and a
 * middle piece given the span between them.
 */
#include "app/playback/wnd_slider_ex.h"

void CWndSliderEx::SetBackgroundImages(const QString& start, const QString& middle,
                                       const QString& end) {
  track_start_.Load(start);
  track_middle_.Load(middle);
  track_end_.Load(end);
  update();
}

void CWndSliderEx::SetThumbImages(const QString& start, const QString& middle, const QString& end) {
  thumb_start_.Load(start);
  thumb_middle_.Load(middle);
  thumb_end_.Load(end);
  update();
}

void CWndSliderEx::DrawBackground(QPainter* painter, int l, int t, int r, int b, bool vertical) {
  if (!track_start_.IsValid() || !track_middle_.IsValid() || !track_end_.IsValid()) return;
  if (vertical) {
    track_start_.Draw(painter, RECT{l, t, r, t + 5});
    track_middle_.Draw(painter, RECT{l, t + 5, r, b - 5});
    track_end_.Draw(painter, RECT{l, b - 5, r, b});
  } else {
    // Neighbouring pieces share an edge, so no gap shows: a track from 0 to 100 splits into 0..5,
    // 5..95 and 95..100.
    track_start_.Draw(painter, RECT{l, t, l + 5, b});
    track_middle_.Draw(painter, RECT{l + 5, t, r - 5, b});
    track_end_.Draw(painter, RECT{r - 5, t, r, b});
  }
}

void CWndSliderEx::DrawThumb(QPainter* painter, const RECT& thumb, bool vertical) {
  if (vertical) return;
  if (!thumb_start_.IsValid() || !thumb_middle_.IsValid() || !thumb_end_.IsValid()) return;
  const auto [l, t, r, b] = thumb;
  thumb_start_.Draw(painter, RECT{l, t, l + 5, b});
  thumb_middle_.Draw(painter, RECT{l + 5, t, r - 6, b});
  // The right piece is 6 pixels wide, not 5 as on the track: a thumb from 40 to 60 splits at 45
  // and 54.
  thumb_end_.Draw(painter, RECT{r - 6, t, r, b});
}
