// The window every day chart is: a time ruler over the day, a time slider
// under the chart, an optional lane slider at its right, a cursor (marker
// and time text) and zoom by the wheel. Subclasses draw the data and react
// to range changes, double clicks and lane scrolling. GUI thread only.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <string>

#include "app/playback/draw_time_scale.h"
#include "app/ui/cx_img.h"
#include "platform/core/win_types.h"

class CWndSliderEx;
class CWndPickerSlider;

// A picture of the program's skin folder (Theme/ beside the program).
QString ChartSkinFile(const char* relative);

class CWndCurveBase : public QWidget {
 public:
  static constexpr int kTimeSliderId = 2012;
  static constexpr int kLaneSliderId = 2013;
  static constexpr int kZoomLabelMs = 500;

  explicit CWndCurveBase(QWidget* parent = nullptr);
  ~CWndCurveBase() override;

  void RecalcLayout();
  void ZoomIn();
  void ZoomOut();
  void ScrollLeft();
  void ScrollRight();
  void SetCursorTime(int second);
  void SetCursorX(int x);
  void RefreshCursorText();
  void ShowLaneSlider(bool show);
  void SetMargin(int pixels);

  const CDrawTimeScale& Scale() const { return scale_; }
  CWndSliderEx* TimeSlider() const { return time_slider_; }
  CWndPickerSlider* LaneSlider() const { return lane_slider_; }
  const std::string& CursorText() const { return cursor_text_; }
  bool IsZoomLabelShown() const { return zoom_label_shown_; }
  bool IsLaneSliderShown() const { return lane_slider_shown_; }
  int GetMargin() const { return margin_; }
  const RECT& PlotRect() const { return plot_; }
  const RECT& RulerRect() const { return ruler_; }
  const RECT& DataRect() const { return data_; }
  const RECT& MarkerRect() const { return marker_; }
  const RECT& CursorTextRect() const { return text_box_; }

 protected:
  virtual void DrawData(QPainter* painter, const RECT& data, double start, double end);
  virtual void OnRangeChanged(double start, double end);
  virtual void FormatCursorText(std::string& out, double second, const QPoint* point);
  virtual void DrawBackground(QPainter* painter, const RECT& client);
  virtual void OnTimeDoubleClicked(double second, QPoint point);
  virtual void OnVerticalScroll(int position);

  void InvalidateData();
  void InvalidateChart();
  void UpdateCursorMarker();
  void UpdateSliderRatio();
  void UpdateSliderPos();
  void NotifyRangeChanged();
  void ShowZoomLabel();
  // The follow-up of a new zoom level or cursor: marker, label, slider,
  // drawers and a repaint.
  void AfterZoom();
  // Zoom level from the duration, the view centred on the start second, and
  // the follow-up of a zoom.
  void ShowRange(int startSecond, uint32_t durationMs);

  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void Seek(QPoint point);
  void OnSliderMessage(uint32_t msg, uintptr_t id, intptr_t position);
  void HideZoomLabel();
  void PaintCursorText(QPainter* painter);
  void PaintZoomLabel(QPainter* painter);

  CDrawTimeScale scale_;
  CWndSliderEx* time_slider_ = nullptr;
  CWndPickerSlider* lane_slider_ = nullptr;
  int cursor_x_ = 0;
  bool mouse_held_ = false;
  RECT plot_{}, ruler_{}, marker_{}, text_box_{}, data_{}, zoom_box_{};
  bool zoom_label_shown_ = false;
  QTimer zoom_timer_;
  CCxImg cursor_image_;
  std::string cursor_text_;
  bool time_slider_shown_ = true;
  bool lane_slider_shown_ = false;
  RECT chart_{}, corner_{};
  int margin_ = 40;
};
