/*
 * Shows the presented picture or the background, and turns a left drag into a zoom rectangle.
 * Mouse handlers record the selection in view coordinates together with the view's size at that
 * moment; DrawZoomSelection and ApplySelection each scale it to the picture they deal with. The
 * drawing thread reads the selection while the mouse handlers change it, so those fields are
 * touched only under lock_. Releasing the button hands the scaled rectangle to the host's
 * ToggleZoom.
 */
#include "app/video/wnd_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "app/ui/cx_img.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"
#include "app/video/video_cell_host.h"
#include "app/video/wnd_video.h"

namespace {

constexpr int kCorner = 5;
constexpr COLORREF kSelectionColor = 0x0000FF;

// Orders the corners so that a drag in any direction gives left <= right and top <= bottom.
RECT Normalised(const QPoint& a, const QPoint& b) {
  return RECT{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
              std::max(a.y(), b.y())};
}

}  // namespace

CWndView::CWndView(CWndVideo* cell) : CQtNativeWindow(cell), cell_(cell) {
  // Every paint covers the whole view, so nothing under it is painted first
  // and each picture reaches the window with one unclipped copy.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

RECT CWndView::ScaleToPicture(const RECT& rect, int clientWidth, int clientHeight, int pictureWidth,
                              int pictureHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return rect;
  const auto x = [&](int v) {
    // The product is formed in 64 bits so that it can't overflow. With a client 704 wide and a
    // picture 352 wide, 101 becomes 50.
    return static_cast<int>(static_cast<int64_t>(v) * pictureWidth / clientWidth);
  };
  const auto y = [&](int v) {
    return static_cast<int>(static_cast<int64_t>(v) * pictureHeight / clientHeight);
  };
  return RECT{x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

void CWndView::DrawZoomSelection(HDC dc, int pictureWidth, int pictureHeight, bool mirrored) {
  RECT r;
  {
    // Held only while the selection is copied and scaled, so painting doesn't block the mouse
    // handlers.
    std::lock_guard<std::mutex> lock(lock_);
    if (!selection_valid_ || !zoom_allowed_) return;
    r = ScaleToPicture(selection_, drag_client_.right, drag_client_.bottom, pictureWidth,
                       pictureHeight);
  }
  // Mirroring swaps the order of the edges: in a picture 352 wide, 50 and 100 become 302 and 252.
  // The min and abs below restore a left edge of 252 and a width of 50.
  if (mirrored) {
    r.left = pictureWidth - r.left;
    r.right = pictureWidth - r.right;
  }
  QPainter& painter = dc->painter();
  painter.save();
  painter.setPen(QPen(ToQColor(kSelectionColor), 1));
  painter.setBrush(Qt::NoBrush);
  painter.setBackgroundMode(Qt::TransparentMode);
  // As a GDI rectangle: the outline stays inside the exclusive right and
  // bottom edges (a stroked QRect reaches one pixel further).
  const int left = std::min(r.left, r.right);
  painter.drawRect(QRect(left, r.top, std::abs(r.right - r.left) - 1, r.bottom - r.top - 1));
  painter.restore();
}

// Controls only whether DrawZoomSelection draws the outline; a drag is still recorded and applied
// on release.
void CWndView::AllowZoomSelection(bool allowed) {
  std::lock_guard<std::mutex> lock(lock_);
  zoom_allowed_ = allowed;
}

bool CWndView::IsZoomSelectionAllowed() const {
  std::lock_guard<std::mutex> lock(lock_);
  return zoom_allowed_;
}

bool CWndView::HasSelection() const {
  std::lock_guard<std::mutex> lock(lock_);
  return selection_valid_;
}

void CWndView::Reset() {
  // A null picture sends paintEvent to its background branch.
  present(QImage());
  AllowZoomSelection(false);
  update();
}

void CWndView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& picture = PictureToPaint();
  if (picture.isNull()) {
    // Under the background picture, which may have transparent parts.
    painter.fillRect(rect(), Qt::black);
    if (const CCxImg* background = cell_->Host()->BackgroundImage())
      background->Draw(&painter, RECT{0, 0, width(), height()});
  } else {
    // Drawn unscaled from the top left corner; a picture larger than the view is cut off.
    painter.drawImage(QPoint(0, 0), picture);
    // A picture drawn for an earlier size leaves the rest black.
    if (picture.width() < width())
      painter.fillRect(picture.width(), 0, width() - picture.width(), height(), Qt::black);
    if (picture.height() < height())
      painter.fillRect(0, picture.height(), width(), height() - picture.height(), Qt::black);
  }
  // The cell's black shows at the rounded corners.
  FillRoundCorners(&painter, rect(), kCorner, kCorner, Qt::black);
}

void CWndView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return cell_->mousePressEvent(e);
  cell_->Host()->SelectCell(cell_->Index());
  dragging_ = true;
  start_ = e->position().toPoint();
  // Keeps move and release events coming here when the pointer leaves the view; mouseReleaseEvent
  // gives the mouse back.
  grabMouse();
}

void CWndView::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const QPoint point = e->position().toPoint();
  // Points outside the view are ignored, so the selection keeps its last corner inside.
  if (!rect().contains(point)) return;
  std::lock_guard<std::mutex> lock(lock_);
  // Stored with the selection because its coordinates only make sense for this size; a later
  // resize then doesn't distort the scaling.
  drag_client_ = RECT{0, 0, width(), height()};
  // Both directions must reach kMinDrag: a drag of 40 x 3 selects nothing, and dragging back
  // towards the start cancels a selection.
  selection_valid_ =
      std::abs(point.x() - start_.x()) >= kMinDrag && std::abs(point.y() - start_.y()) >= kMinDrag;
  selection_ = Normalised(start_, point);
}

void CWndView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  // HasSelection releases the mutex before ApplySelection takes it again; std::mutex can't be
  // locked twice by one thread.
  if (HasSelection()) ApplySelection();
  releaseMouse();
}

// Qt sends this in place of the second press, so dragging_ stays false and the following release
// is ignored.
void CWndView::mouseDoubleClickEvent(QMouseEvent* e) { cell_->mouseDoubleClickEvent(e); }

void CWndView::ApplySelection() {
  RECT scaled;
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Cleared before the host is called, so the outline is no longer drawn and the selection is
    // applied once.
    selection_valid_ = false;
    scaled = ScaleToPicture(selection_, drag_client_.right, drag_client_.bottom,
                            cell_->PictureWidth(), cell_->PictureHeight());
  }
  if (cell_->PictureWidth() <= 0 || cell_->PictureHeight() <= 0) return;
  // Called without the lock, since AllowZoomSelection takes the same mutex and would deadlock if
  // the host called it from here.
  cell_->Host()->ToggleZoom(cell_->Index(), scaled);
}
