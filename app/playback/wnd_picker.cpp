/*
 * Renders the items once into an offscreen strip image and then shows a scrolled window of it.
 * Layout derives the item geometry from the widget's size and ends in Rebuild, which draws the
 * cells into strip_. paintEvent copies that image shifted by offset_ and lays the hover and
 * selection frames on top, so scrolling and selecting render no item again. Items added later
 * appear with the next Rebuild. Arrows, wheel and clicks all scroll through ScrollTo, which keeps
 * offset_ within the strip.
 */
#include "app/playback/wnd_picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "app/playback/playback_messages.h"
#include "app/ui/cx_img.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/window_message.h"

namespace {

constexpr int kArrowSize = 20;
constexpr int kArrowMargin = 24;
constexpr int kCaptionHeight = 16;
constexpr int kArrowTimerMs = 15;
constexpr int kArrowStep = 20;
constexpr int kWheelStep = 20;
constexpr COLORREF kTextColor = 0x282828;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Contains(const RECT& r, QPoint p) {
  return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

RECT Offset(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

CWndPicker::CWndPicker(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  arrow_timer_.setInterval(kArrowTimerMs);
  connect(&arrow_timer_, &QTimer::timeout, this, [this] { OnArrowTimer(); });
}

void CWndPicker::SetPrevArrowImages(const QString& normal, const QString& pressed) {
  if (normal.isEmpty() || pressed.isEmpty()) return;
  prev_normal_ = normal;
  prev_pressed_image_ = pressed;
}

void CWndPicker::SetNextArrowImages(const QString& normal, const QString& pressed) {
  if (normal.isEmpty() || pressed.isEmpty()) return;
  next_normal_ = normal;
  next_pressed_image_ = pressed;
}

void CWndPicker::HideArrows() {
  arrows_shown_ = false;
  update(ToQRect(prev_rect_));
  update(ToQRect(next_rect_));
}

// Calls Layout and not UpdateLayout: the size is unchanged, so UpdateLayout would return without
// turning the geometry.
void CWndPicker::SetVertical() {
  if (vertical_) return;
  vertical_ = true;
  Layout();
}

// Selection, hover and offset keep their values, so a refill followed by Rebuild shows the same
// place again. Clearing strip_ready_ keeps paintEvent from showing items that are gone.
void CWndPicker::RemoveAllItems() {
  items_.clear();
  strip_ready_ = false;
  update();
}

void CWndPicker::Reset() {
  RemoveAllItems();
  strip_ = QImage();
  strip_w_ = strip_h_ = 0;
  offset_ = selected_ = hover_ = 0;
}

PickerItem CWndPicker::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return PickerItem{};
  return items_[index];
}

void CWndPicker::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  UpdateLayout();
}

// laid_out_ starts as an invalid size, so the first call lays out. When an owner has called this
// ahead of the resize event, the event finds the same size and does not render the strip twice.
void CWndPicker::UpdateLayout() {
  if (size() == laid_out_) return;
  Layout();
}

void CWndPicker::Layout() {
  laid_out_ = size();
  const int r = width();
  const int b = height();
  if (vertical_) {
    prev_rect_ = RECT{0, 0, r, kArrowSize};
    next_rect_ = RECT{0, b - kArrowSize, r, b};
    item_area_ = RECT{0, kArrowMargin, r, b - kArrowMargin};
  } else {
    prev_rect_ = RECT{0, 0, kArrowSize, b};
    next_rect_ = RECT{r - kArrowSize, 0, r, b};
    item_area_ = RECT{kArrowMargin, 0, r - kArrowMargin, b};
  }
  if (!IsEmpty(item_area_)) {
    // Pictures keep the 16:9 shape of a video frame.
    constexpr double k = 16.0 / 9.0;
    // The item fills the area across the strip and its length follows from the picture's shape. A
    // column 162 wide leaves 160 by 90 for the picture, after one pixel on each side, and the
    // 16-pixel caption makes the item 106 high.
    if (vertical_) {
      const int w = item_area_.right - item_area_.left;
      const int a = static_cast<int>((w - 2) / k);
      item_w_ = w;
      item_h_ = a + kCaptionHeight;
      image_rect_ = RECT{1, 0, w - 1, a};
      text_rect_ = RECT{1, a, w - 1, a + kCaptionHeight};
    } else {
      const int h = item_area_.bottom - item_area_.top;
      const int a = static_cast<int>((h - kCaptionHeight) * k);
      item_w_ = a + 2;
      item_h_ = h;
      image_rect_ = RECT{1, 0, a + 1, h - kCaptionHeight};
      text_rect_ = RECT{1, h - kCaptionHeight, a + 1, h};
    }
  }
  Rebuild();
}

// Gives strip coordinates, without offset_ or the item area's origin. Cells lie 2 pixels apart in
// a column and 1 in a row; ItemStep and the strip size in Rebuild use the same gaps and must
// change together with this.
RECT CWndPicker::CellRect(int index) const {
  if (vertical_) {
    const int t = index * (item_h_ + 2);
    return RECT{0, t, item_w_, t + item_h_};
  }
  const int t = index * (item_w_ + 1);
  return RECT{t, 0, t + item_w_, item_h_};
}

void CWndPicker::Rebuild() {
  const int n = GetCount();
  if (n > 0 && item_w_ > 0 && item_h_ > 0) {
    strip_w_ = vertical_ ? item_w_ : n * (item_w_ + 1) - 1;
    strip_h_ = vertical_ ? n * (item_h_ + 2) - 2 : item_h_;
    strip_ = QImage(strip_w_, strip_h_, QImage::Format_RGB32);
    strip_.fill(ToQColor(kBackground));
    QPainter painter(&strip_);
    for (int i = 0; i < n; ++i) DrawItem(painter, i);
  }
  strip_ready_ = true;
  update();
}

// Also draws over a cell already in the strip, for SetItemImage, so the background goes first to
// erase the old picture and caption.
void CWndPicker::DrawItem(QPainter& painter, int index) const {
  const RECT cell = CellRect(index);
  painter.fillRect(ToQRect(cell), ToQColor(kBackground));
  painter.setFont(CreateUiFont(10, 400));
  painter.setPen(ToQColor(kTextColor));
  // Horizontal items sit 2 pixels lower in their cell, vertical ones 1
  // pixel further right.
  const int dx = vertical_ ? 1 : cell.left;
  const int dy = vertical_ ? cell.top : 2;
  CCxImg picture;
  if (picture.Load(items_[index].image_path)) picture.Draw(&painter, Offset(image_rect_, dx, dy));
  painter.drawText(ToQRect(Offset(text_rect_, dx, dy)),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, items_[index].text);
  FrameRectColor(kCellFrame, &painter, cell.left, cell.top, cell.right, cell.bottom);
}

// The size test catches items added after the last Rebuild: in a strip of three items 162 wide,
// which is 488 long, item 3 would end at 651 and has no room yet.
void CWndPicker::SetItemImage(int index, const QString& path) {
  if (index < 0 || index >= GetCount()) return;
  items_[index].image_path = path;
  // A strip rendered for these items takes the new picture at once; one not
  // rendered yet gets it with the next Rebuild.
  if (strip_.isNull() || !strip_ready_ || CellRect(index).bottom > strip_h_ ||
      CellRect(index).right > strip_w_)
    return;
  QPainter painter(&strip_);
  DrawItem(painter, index);
  update(ToQRect(item_area_));
}

int CWndPicker::AreaExtent() const {
  return vertical_ ? item_area_.bottom - item_area_.top : item_area_.right - item_area_.left;
}

int CWndPicker::StripExtent() const { return vertical_ ? strip_h_ : strip_w_; }

int CWndPicker::ItemExtent() const { return vertical_ ? item_h_ : item_w_; }

int CWndPicker::ItemStep() const { return vertical_ ? item_h_ + 2 : item_w_ + 1; }

// A horizontal strip counts in item widths; a vertical one in whole steps, so
// the slider keeps to the items however long the column.
int CWndPicker::ScrollUnit() const { return vertical_ ? ItemStep() : ItemExtent(); }

bool CWndPicker::CellVisible(int index) const {
  if (index < 0 || index >= GetCount()) return false;
  const int start = index * ItemStep();
  return offset_ < start + ItemExtent() && start < offset_ + AreaExtent();
}

// The gap after a cell counts as part of that item. With a step of 163 and offset 100, a point 100
// pixels into the area gives 200 / 163, item 1. Beyond the last cell the result is past the list,
// which SetSelected ignores and EnsureVisible clamps.
int CWndPicker::HitTest(QPoint point) const {
  const int along = vertical_ ? point.y() - item_area_.top : point.x() - item_area_.left;
  return (offset_ + along) / ItemStep();
}

void CWndPicker::SetSelected(int index) {
  if (index == selected_ || index < kNoItem || index >= GetCount()) return;
  selected_ = index;
  update(ToQRect(item_area_));
  if (index != kNoItem) Notify(UM_PICKER_SELCHANGE, static_cast<uintptr_t>(index), 0);
}

// An item before the shown stretch is brought to its start, one beyond it to its end. With a row
// area of 400, a step of 163 and offset 0, item 3 covers 489 to 651, so the strip scrolls to 651 -
// 400 = 251.
void CWndPicker::EnsureVisible(int index) {
  if (items_.empty()) return;
  index = std::clamp(index, 0, GetCount() - 1);
  const int p = index * ItemStep();
  if (p < offset_) {
    ScrollTo(p);
  } else if (offset_ + AreaExtent() < p + ItemExtent()) {
    ScrollTo(p + ItemExtent() - AreaExtent());
  } else {
    // The item is in view, but the offset still goes through the clamp, which pulls it back if a
    // strip longer than the area has shrunk.
    ScrollTo(offset_);
  }
}

void CWndPicker::ScrollTo(int offset) {
  const int area = AreaExtent();
  if (area >= StripExtent()) return;
  offset = std::clamp(offset, 0, StripExtent() - area);
  if (offset == offset_) return;
  offset_ = offset;
  update(ToQRect(item_area_));
}

// Divides the number of items that fit by the number there are: a column area of 432 with a step
// of 108 shows 4 of 8 items, 0.5. The cast keeps the divisions out of integers.
double CWndPicker::GetVisibleFraction() const {
  if (items_.empty() || item_w_ <= 0 || StripExtent() <= AreaExtent()) return 1.0;
  // Along the strip: widths when horizontal, heights when vertical.
  return static_cast<double>(AreaExtent()) / ScrollUnit() / GetCount();
}

void CWndPicker::Notify(uint32_t msg, uintptr_t wParam, intptr_t lParam) const {
  if (notify_) PostWindowMessage(notify_.data(), msg, wParam, lParam);
}

void CWndPicker::PostScroll() const {
  // The first and the last item the item area shows.
  const int item = std::max(1, ScrollUnit());
  Notify(UM_PICKER_SCROLL, static_cast<uintptr_t>(offset_ / item), (offset_ + AreaExtent()) / item);
}

void CWndPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // WA_OpaquePaintEvent tells Qt not to clear the widget first, so the paint has to fill all of
  // it.
  painter.fillRect(rect(), ToQColor(kBackground));
  if (arrows_shown_) {
    DrawArrow(painter, prev_rect_, prev_pressed_, prev_normal_, prev_pressed_image_);
    DrawArrow(painter, next_rect_, next_pressed_, next_normal_, next_pressed_image_);
  }
  if (strip_ready_ && !strip_.isNull()) DrawStrip(painter);
}

void CWndPicker::DrawArrow(QPainter& painter, const RECT& rect, bool pressed, const QString& normal,
                           const QString& pressed_image) const {
  if (!normal.isEmpty() && !pressed_image.isEmpty()) {
    DrawBmpFile(pressed ? pressed_image : normal, rect, &painter);
    return;
  }
  FillSolidRect(pressed ? 0x7C7C7C : 0x494949, &painter, rect);
  FrameRoundRect(pressed ? 0xA6A6A6 : 0x636363, &painter, rect.left, rect.top, rect.right,
                 rect.bottom, 2, 2);
}

void CWndPicker::DrawStrip(QPainter& painter) const {
  painter.save();
  // Set before the translation, in widget coordinates, so the clip stays on the item area and
  // keeps the strip out of the arrow margins. After the translation CellRect's coordinates can be
  // used as they are.
  painter.setClipRect(ToQRect(item_area_));
  painter.translate(item_area_.left - (vertical_ ? 0 : offset_),
                    item_area_.top - (vertical_ ? offset_ : 0));
  painter.drawImage(0, 0, strip_);
  // The selected item's frame lies over the hover frame.
  const std::pair<int, COLORREF> frames[] = {{hover_, kHoverFrame}, {selected_, kSelectedFrame}};
  for (const auto& [index, colour] : frames) {
    if (!CellVisible(index)) continue;
    const RECT cell = CellRect(index);
    FrameRectColor(colour, &painter, cell.left, cell.top, cell.right, cell.bottom);
  }
  painter.restore();
}

void CWndPicker::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  const QPoint point = e->position().toPoint();
  if (arrows_shown_ && Contains(prev_rect_, point)) {
    prev_pressed_ = true;
    update(ToQRect(prev_rect_));
    StartArrowTimer(true);
  } else if (arrows_shown_ && Contains(next_rect_, point)) {
    next_pressed_ = true;
    update(ToQRect(next_rect_));
    StartArrowTimer(false);
  } else if (Contains(item_area_, point)) {
    // Taken before EnsureVisible, which may scroll a different item under the mouse.
    const int index = HitTest(point);
    EnsureVisible(index);
    SetSelected(index);
  }
}

void CWndPicker::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  prev_pressed_ = next_pressed_ = false;
  update(ToQRect(prev_rect_));
  update(ToQRect(next_rect_));
  StopArrowTimer();
}

void CWndPicker::mouseMoveEvent(QMouseEvent* e) {
  const QPoint point = e->position().toPoint();
  // Leaving the arrow ends only its pressed look; the timer scrolls on until the button is
  // released or the strip's end is reached.
  if (prev_pressed_ && !Contains(prev_rect_, point)) {
    prev_pressed_ = false;
    update(ToQRect(prev_rect_));
  }
  if (next_pressed_ && !Contains(next_rect_, point)) {
    next_pressed_ = false;
    update(ToQRect(next_rect_));
  }
  if (Contains(item_area_, point)) {
    const int index = HitTest(point);
    if (index == hover_) return;
    hover_ = index;
    update(ToQRect(item_area_));
  }
}

// Sends selected_ and not a new hit test, because the first press may have scrolled a partly shown
// item and moved another one under the mouse.
void CWndPicker::mouseDoubleClickEvent(QMouseEvent* e) {
  // Not passed on: the base would take the second press for another click.
  // The first press of the double click has already selected the item.
  if (e->button() == Qt::LeftButton && Contains(item_area_, e->position().toPoint()))
    Notify(UM_PICKER_DBLCLK, static_cast<uintptr_t>(selected_), 0);
}

// Each event moves up to 40 pixels, two steps of 20, however large its delta is.
void CWndPicker::wheelEvent(QWheelEvent* e) {
  e->accept();
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  // Turned toward the user: on toward the strip's end.
  const int step = delta < 0 ? kWheelStep : -kWheelStep;
  ScrollBy(step);
  ScrollBy(step);
  PostScroll();
}

void CWndPicker::StartArrowTimer(bool toward_start) {
  toward_start_ = toward_start;
  if (!arrow_timer_.isActive()) arrow_timer_.start();
}

// Comparing with the end works because ScrollTo clamps: with a strip of 814 and an area of 400 the
// limit is 414, so a step from 400 toward 420 lands on 414 and stops the timer.
void CWndPicker::OnArrowTimer() {
  ScrollBy(toward_start_ ? -kArrowStep : kArrowStep);
  const int end = toward_start_ ? 0 : StripExtent() - AreaExtent();
  if (AreaExtent() >= StripExtent() || offset_ == end) StopArrowTimer();
}

void CWndPicker::StopArrowTimer() {
  if (!arrow_timer_.isActive()) return;
  arrow_timer_.stop();
  PostScroll();
}
