// A slider whose track and thumb are drawn from skin pictures of three
// pieces each (start, middle, end; the start is the left piece of a
// horizontal slider and the top one of a vertical slider).
#pragma once

#include "app/playback/wnd_picker_slider.h"
#include "app/ui/cx_img.h"

class CWndSliderEx : public CWndPickerSlider {
 public:
  using CWndPickerSlider::CWndPickerSlider;

  // A picture that fails to load stays empty.
  void SetBackgroundImages(const QString& start, const QString& middle, const QString& end);
  void SetThumbImages(const QString& start, const QString& middle, const QString& end);

 protected:
  // Nothing unless all three track pictures are held.
  void DrawBackground(QPainter* painter, int l, int t, int r, int b, bool vertical) override;
  // Nothing unless all three thumb pictures are held; a vertical slider
  // draws no thumb.
  void DrawThumb(QPainter* painter, const RECT& thumb, bool vertical) override;

 private:
  CCxImg track_start_, track_middle_, track_end_;
  CCxImg thumb_start_, thumb_middle_, thumb_end_;
};
