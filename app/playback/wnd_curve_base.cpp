/*
 * Lays out and runs a chart window in which one time scale object decides what is visible. Mouse,
 * wheel, slider messages and the zoom and scroll methods change that scale first; then the marker,
 * the time slider and the subclass are brought in line with it and a repaint is queued. Painting
 * reads the scale again and lets the subclass draw its data between background and marker. The
 * cursor is held twice, as a time in the scale and as a pixel column here, so a new layout or
 * range must be followed by recomputing the column.
 */
#include "app/playback/wnd_curve_base.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/playback/wnd_slider_ex.h"
#include "app/ui/draw_utils.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"
#include "app/ui/theme_folder.h"
#include "app/ui/window_message.h"

namespace {

constexpr COLORREF kGradientBottom = MakeColorRef(232, 232, 232);
constexpr COLORREF kBorder = MakeColorRef(127, 127, 127);
constexpr int kSliderHeight = 12;
// How high the cursor text's band is, from half the plot's height down.
constexpr int kCursorTextHeight = 16;

bool Contains(const RECT& r, QPoint p) {
  return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

}  // namespace

QString ChartSkinFile(const char* relative) {
  return QString::fromStdString(GetThemeFolder()) + relative;
}

// Both sliders must exist before RecalcLayout runs at the end, because it sets their geometry. The
// time slider's range is the 86400 seconds of a day; the lane slider stays hidden until
// ShowLaneSlider.
CWndCurveBase::CWndCurveBase(QWidget* parent) : QWidget(parent) {
  // Qt no longer erases the widget before painting, so paintEvent has to cover every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  time_slider_ = new CWndSliderEx(this, kTimeSliderId);
  time_slider_->SetNotifyWnd(this);
  time_slider_->SetThumbFraction(1);
  time_slider_->SetVertical(false);
  time_slider_->SetRange(86400);
  time_slider_->SetBackgroundImages(ChartSkinFile("slider/slider_bk_left.jpg"),
                                    ChartSkinFile("slider/slider_bk_mid.jpg"),
                                    ChartSkinFile("slider/slider_bk_right.jpg"));
  time_slider_->SetThumbImages(ChartSkinFile("slider/slider_thumb_left.png"),
                               ChartSkinFile("slider/slider_thumb_mid.png"),
                               ChartSkinFile("slider/slider_thumb_right.png"));
  lane_slider_ = new CWndPickerSlider(this, kLaneSliderId);
  lane_slider_->hide();
  lane_slider_->SetNotifyWnd(this);
  lane_slider_->SetThumbFraction(1);
  lane_slider_->SetVertical(true);
  lane_slider_->SetRange(4);
  cursor_image_.Load(ChartSkinFile("curve/time_scale_thumb.png"));
  zoom_timer_.setSingleShot(true);
  connect(&zoom_timer_, &QTimer::timeout, this, [this] { HideZoomLabel(); });
  RecalcLayout();
}

CWndCurveBase::~CWndCurveBase() = default;

// Derives the rectangles from the size, the margin and the sliders shown. At 600 by 300 with
// margin 40 and only the time slider, f is 12 and g is 0: the data area runs from (40, 30) to
// (590, 278) and the time slider starts at y 288. Showing the lane slider moves the right edge to
// 578.
void CWndCurveBase::RecalcLayout() {
  const int L = 0, T = 0, R = width(), B = height();
  // A window without area keeps its former rectangles until a later resize.
  if (R <= L || B <= T) return;
  const int m = margin_;
  const int f = time_slider_shown_ ? kSliderHeight : 0;
  const int g = lane_slider_shown_ ? kSliderHeight : 0;
  plot_ = RECT{L + m, T + 4, R - 10 - g, B - 10 - f};
  ruler_ = RECT{L + m, T + 6, R - 10 - g, T + 26};
  data_ = RECT{L + m, T + 30, R - 10 - g, B - 10 - f};
  const int mid = (plot_.left + plot_.right) / 2;
  zoom_box_ = RECT{mid - 30, T + 40, mid + 30, B - 20 - f};
  chart_ = RECT{L, T, R - 10 - g, B - f};
  corner_ = RECT{R - g - 10, T, R, T + 26};
  // Only the vertical band is set here, 137 to 153 in the example above; SetCursorX sets left and
  // right.
  text_box_.top = ((B - 10 - f) - (T + 4)) / 2;
  text_box_.bottom = text_box_.top + kCursorTextHeight;
  time_slider_->setGeometry(L + 1, B - f, R - L - 2, 10);
  lane_slider_->setGeometry(R - g - 6, T + 26, 8, (B - 10 - f) - (T + 26));
  // The scale maps time to pixels over this rectangle, so it needs the new one before the cursor
  // column is recomputed.
  scale_.SetRulerRect(ruler_);
  SetCursorX(scale_.CursorToX());
  update();
}

void CWndCurveBase::AfterZoom() {
  UpdateCursorMarker();
  ShowZoomLabel();
  UpdateSliderRatio();
  UpdateSliderPos();
  NotifyRangeChanged();
  InvalidateChart();
}

void CWndCurveBase::ShowRange(int startSecond, uint32_t durationMs) {
  scale_.SetLevelFromDuration(startSecond, startSecond + static_cast<double>(durationMs));
  SetCursorTime(startSecond);
  AfterZoom();
  RefreshCursorText();
}

void CWndCurveBase::ZoomIn() {
  scale_.ZoomIn();
  AfterZoom();
}

void CWndCurveBase::ZoomOut() {
  scale_.ZoomOut();
  AfterZoom();
}

// Does the follow-up of AfterZoom without the label and the thumb size, which belong to a change
// of zoom level.
void CWndCurveBase::ScrollLeft() {
  scale_.ScrollLeft();
  UpdateCursorMarker();
  UpdateSliderPos();
  NotifyRangeChanged();
  InvalidateChart();
}

void CWndCurveBase::ScrollRight() {
  scale_.ScrollRight();
  UpdateCursorMarker();
  UpdateSliderPos();
  NotifyRangeChanged();
  InvalidateChart();
}

void CWndCurveBase::SetCursorTime(int second) {
  scale_.SetCursor(second);
  SetCursorX(scale_.CursorToX());
}

// Moves only the drawn marker and text box; the scale keeps its cursor time, so a caller that
// means a new time must set that too. Old and new rectangles are both invalidated, otherwise the
// marker would leave its former image behind. At x 100 the marker spans 93 to 107 and the text box
// 100 to 180.
void CWndCurveBase::SetCursorX(int x) {
  update(ToQRect(marker_));
  marker_ = RECT{x - 7, ruler_.bottom + 1, x + 7, plot_.bottom};
  update(ToQRect(marker_));
  update(ToQRect(text_box_));
  text_box_.left = x;
  text_box_.right = x + 80;
  update(ToQRect(text_box_));
  cursor_x_ = x;
}

void CWndCurveBase::RefreshCursorText() {
  const QPoint origin(0, 0);
  FormatCursorText(cursor_text_, scale_.GetCursor(), &origin);
  update(ToQRect(text_box_));
}

void CWndCurveBase::ShowLaneSlider(bool show) {
  if (show == lane_slider_shown_) return;
  lane_slider_shown_ = show;
  lane_slider_->setVisible(show);
  RecalcLayout();
  InvalidateChart();
}

void CWndCurveBase::SetMargin(int pixels) {
  if (pixels == margin_) return;
  margin_ = pixels;
  RecalcLayout();
}

void CWndCurveBase::InvalidateData() { update(ToQRect(data_)); }

void CWndCurveBase::InvalidateChart() {
  update(ToQRect(chart_));
  update(ToQRect(corner_));
}

// The same cursor time can fall on another column once the range has changed.
void CWndCurveBase::UpdateCursorMarker() {
  const int x = scale_.CursorToX();
  if (x != cursor_x_) SetCursorX(x);
}

void CWndCurveBase::UpdateSliderRatio() { time_slider_->SetThumbFraction(scale_.GetSpanRatio()); }

// The slider stands for the end of the visible range, not its start, and OnSliderMessage reads it
// the same way.
void CWndCurveBase::UpdateSliderPos() { time_slider_->SetPos(static_cast<int>(scale_.GetEnd())); }

void CWndCurveBase::NotifyRangeChanged() { OnRangeChanged(scale_.GetStart(), scale_.GetEnd()); }

// Starting a running timer restarts it, so the label stays through a series of wheel steps and
// goes kZoomLabelMs after the last one.
void CWndCurveBase::ShowZoomLabel() {
  zoom_label_shown_ = true;
  zoom_timer_.start(kZoomLabelMs);
  update(ToQRect(zoom_box_));
}

void CWndCurveBase::HideZoomLabel() {
  zoom_timer_.stop();
  zoom_label_shown_ = false;
  update(ToQRect(zoom_box_));
}

void CWndCurveBase::DrawData(QPainter* painter, const RECT& data, double, double) {
  FrameRoundRect(0x000000, painter, data.left, data.top, data.right, data.bottom, 7, 7);
}

void CWndCurveBase::OnRangeChanged(double, double) {}

void CWndCurveBase::FormatCursorText(std::string& out, double second, const QPoint*) {
  out = FormatSecondOfDay(static_cast<int>(second));
}

// Fills the whole client area, which the opaque paint mode relies on, so an override must do the
// same. At height 300 the white part ends and the fade to grey starts at row 120.
void CWndCurveBase::DrawBackground(QPainter* painter, const RECT& client) {
  const int split = client.top + static_cast<int>(0.4 * (client.bottom - client.top));
  FillSolidRect(0xFFFFFF, painter, RECT{client.left, client.top, client.right, split});
  GradientFillVertical(painter, RECT{client.left, split, client.right, client.bottom}, 0xFFFFFF,
                       kGradientBottom);
}

void CWndCurveBase::OnTimeDoubleClicked(double, QPoint) {}

void CWndCurveBase::OnVerticalScroll(int) {}

// Paints from back to front, so the marker, the time text and the zoom label lie over the
// subclass's data.
void CWndCurveBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const RECT client{0, 0, width(), height()};
  DrawBackground(&painter, client);
  FillSolidRect(kBorder, &painter, RECT{data_.left, data_.top, data_.left + 1, data_.bottom});
  FillSolidRect(kBorder, &painter, RECT{data_.right - 1, data_.top, data_.right, data_.bottom});
  scale_.Draw(&painter, ruler_);
  DrawData(&painter, data_, scale_.GetStart(), scale_.GetEnd());
  // A zoom or scroll can leave the cursor outside the visible range; the marker is then left out.
  if (cursor_x_ >= plot_.left && cursor_x_ <= plot_.right) cursor_image_.Draw(&painter, marker_);
  PaintCursorText(&painter);
  PaintZoomLabel(&painter);
}

// Shifts a copy of the box into the window and leaves text_box_ as it is. In a window 600 wide, a
// cursor at 550 gives a box from 550 to 630, which is drawn from 519 to 599.
void CWndCurveBase::PaintCursorText(QPainter* painter) {
  if (cursor_text_.empty()) return;
  RECT box = text_box_;
  const int w = box.right - box.left;
  if (box.left < 0) {
    box.left = 1;
    box.right = 1 + w;
  } else if (box.right > width()) {
    box.right = width() - 1;
    box.left = box.right - w;
  }
  painter->save();
  painter->setFont(CreateUiFont(12, 400));
  painter->setPen(Qt::black);
  painter->drawText(ToQRect(box), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                    QString::fromStdString(cursor_text_));
  painter->restore();
}

void CWndCurveBase::PaintZoomLabel(QPainter* painter) {
  if (!zoom_label_shown_) return;
  const auto [l, t, r, b] = zoom_box_;
  FillRoundRect(MakeColorRef(250, 250, 250), painter, l, t, r, b, 8, 8);
  FrameRoundRect(MakeColorRef(202, 202, 202), painter, l, t, r, b, 8, 8);
  painter->save();
  painter->setFont(CreateUiFont(12, 400));
  painter->setPen(Qt::black);
  painter->drawText(ToQRect(zoom_box_), Qt::AlignCenter | Qt::TextSingleLine,
                    QString::fromStdString(scale_.GetLevelName()));
  painter->restore();
}

void CWndCurveBase::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  RecalcLayout();
}

void CWndCurveBase::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  // A purely horizontal turn has a delta of 0 here. While the shown lane slider has the focus, the
  // wheel does not zoom.
  if (delta == 0 || (lane_slider_shown_ && lane_slider_->hasFocus())) return;
  if (delta < 0) {
    ZoomOut();
  } else {
    ZoomIn();
  }
}

void CWndCurveBase::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  mouse_held_ = true;
  // Taking the focus from the lane slider gives the wheel back to zooming.
  setFocus(Qt::MouseFocusReason);
  Seek(e->position().toPoint());
}

void CWndCurveBase::mouseMoveEvent(QMouseEvent* e) {
  if (mouse_held_) Seek(e->position().toPoint());
}

void CWndCurveBase::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) mouse_held_ = false;
}

void CWndCurveBase::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint point = e->position().toPoint();
  if (e->button() == Qt::LeftButton && Contains(data_, point)) {
    // Qt delivers the second press as this event and not as a press, so the time is the one sought
    // by the first press.
    OnTimeDoubleClicked(scale_.GetCursor(), point);
  }
}

// Outside the plot the cursor keeps its time, even during a drag, but the text is still rebuilt,
// because an override of FormatCursorText also gets the point.
void CWndCurveBase::Seek(QPoint point) {
  if (Contains(plot_, point)) {
    SetCursorX(point.x());
    scale_.SetCursorAtX(point.x());
  }
  FormatCursorText(cursor_text_, scale_.GetCursor(), &point);
  update(ToQRect(text_box_));
}

// Window messages arrive as one Qt event type. They all end here as handled, also those with a
// number that is not acted on.
bool CWndCurveBase::event(QEvent* e) {
  if (e->type() != CWindowMessageEvent::EventType()) return QWidget::event(e);
  const auto* m = static_cast<CWindowMessageEvent*>(e);
  if (m->msg() == UM_SLIDER_STEP || m->msg() == UM_SLIDER_DRAG) {
    OnSliderMessage(m->msg(), m->wParam(), m->lParam());
  }
  return true;
}

// The time slider acts on steps and drags; any other id is taken as the lane slider, which acts on
// steps only.
void CWndCurveBase::OnSliderMessage(uint32_t msg, uintptr_t id, intptr_t position) {
  if (id == kTimeSliderId) {
    // The last percent of the day snaps to its end: a position from 85536 on counts as 86400, so
    // midnight is reached without hitting the very last position.
    const double p = position / 86400.0 >= 0.99 ? 86400.0 : static_cast<double>(position);
    scale_.ScrollToEnd(p);
    // The slider itself made this move, so its position is not written back.
    UpdateCursorMarker();
    NotifyRangeChanged();
    InvalidateChart();
  } else if (msg == UM_SLIDER_STEP) {
    OnVerticalScroll(static_cast<int>(position));
  }
}
