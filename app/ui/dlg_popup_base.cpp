/*
 * Gives the popups their frame, title bar, bottom strip and dragging, and calls the derived class
 * at fixed points. The first show event calls OnCreateContent, a resize places title and strip
 * before OnSizeContent, and a paint fills background and body before DrawContent.
 */
#include "app/ui/dlg_popup_base.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/ui/path_manager.h"
#include "app/ui/popup_draw.h"
#include "app/ui/wnd_popo_title.h"

namespace {

constexpr int kTitleHeight = 30;
constexpr int kStripHeight = 10;

}  // namespace

CDlgPopupBase::CDlgPopupBase(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      title_(new CWndPopoTitle(this, false)),
      strip_(new CWndPopoTitle(this, true)) {}

// The leading :: picks the free function; without it the method would call itself.
void CDlgPopupBase::MoveWindowTo(int x, int y, QWidget* window) { ::MoveWindowTo(x, y, window); }

void CDlgPopupBase::showEvent(QShowEvent* e) {
  if (!content_created_) {
    // Set before the call, so a show event raised while the content is being made does not make it
    // twice.
    content_created_ = true;
    OnCreateContent();
  }
  QDialog::showEvent(e);
}

void CDlgPopupBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  // What stays visible of the popup colour is the frame round the parts.
  CPathManager::Instance().FillPopupBackground(&painter, RECT{0, 0, w, h});
  FillRectColor(&painter, RECT{1, kTitleHeight, w - 1, h - kStripHeight}, 0xFFFFFF);
  DrawContent(painter);
}

void CDlgPopupBase::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int w = width();
  const int h = height();
  title_->setGeometry(1, 1, w - 2, kTitleHeight);
  // Leaves one row for the frame: at a height of 156 the strip covers rows 145 to 154 and row 155
  // stays in the popup colour.
  strip_->setGeometry(1, h - kStripHeight - 1, w - 2, kStripHeight);
  OnSizeContent(w, h);
  SetRoundRegion(this);
}

void CDlgPopupBase::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
  dragging_ = true;
  // The grabbed point's distance from the window's corner; subtracting it in mouseMoveEvent keeps
  // that point under the cursor.
  drag_offset_ = e->globalPosition().toPoint() - pos();
}

void CDlgPopupBase::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_ && (e->buttons() & Qt::LeftButton)) {
    move(e->globalPosition().toPoint() - drag_offset_);
    return;
  }
  QDialog::mouseMoveEvent(e);
}

void CDlgPopupBase::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragging_ = false;
  QDialog::mouseReleaseEvent(e);
}
