/*
 * Sizes and paints a frameless popup with a picture loaded from a file and a line of text over it.
 * SetImage fixes the geometry, SetText then redraws only the text strip, and ShowAt places the
 * window.
 */
#include "app/video/video_hover_wnd.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kPictureInset = 10;
constexpr int kExtraHeight = 20;

// Integer division truncates: 352 x 288 gives 160 * 288 / 352 = 130. A width of zero or less gives
// 0.
int PictureHeight(int width, int height) {
  return width > 0 ? CVideoHoverWnd::kPictureWidth * height / width : 0;
}

}  // namespace

CVideoHoverWnd::CVideoHoverWnd()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setCursor(Qt::WaitCursor);
}

void CVideoHoverWnd::SetImage(const QString& bitmapPath, int width, int height) {
  bitmap_path_ = bitmapPath;
  const int h = PictureHeight(width, height);
  resize(kWidth, h + kExtraHeight);
  // For a picture height of 130 the popup is 150 high and the text covers rows 100 to 119, over
  // the picture's lower part.
  text_rect_ = QRect(0, h - 30, kWidth, 20);
  update();
}

void CVideoHoverWnd::SetText(const QString& text) {
  text_ = text;
  repaint(text_rect_);
}

void CVideoHoverWnd::ShowAt(int x, int y) {
  move(x, y);
  show();
  raise();
}

void CVideoHoverWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  // Read from the file at every paint; if it can't be loaded, the popup stays black and shows no
  // text.
  const QImage picture(bitmap_path_);
  if (picture.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect().adjusted(kPictureInset, kPictureInset, -kPictureInset, -kPictureInset),
                    picture);
  if (text_.isEmpty()) return;
  painter.setPen(Qt::white);
  painter.drawText(text_rect_, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void CVideoHoverWnd::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return hide();
  QWidget::keyPressEvent(e);
}

void CVideoHoverWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) hide();
}

void CVideoHoverWnd::changeEvent(QEvent* e) {
  // ActivationChange comes on gaining and on losing activation; isActiveWindow tells them apart.
  if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) hide();
  QWidget::changeEvent(e);
}
