/*
 * Paints a gradient bar for its parent widget, shows the parent's window title on it and closes
 * the parent from a button. The mode fixed at construction decides whether there is a button and
 * caption, and which corners resizeEvent rounds.
 */
#include "app/ui/wnd_popo_title.h"

#include <QPainter>

#include "app/ui/cx_button.h"
#include "app/ui/global_font.h"
#include "app/ui/path_manager.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"

namespace {

constexpr COLORREF kCaptionColor = 0x3C3C3C;

}  // namespace

CWndPopoTitle::CWndPopoTitle(QWidget* parent, bool bottom_mode)
    : QWidget(parent), bottom_mode_(bottom_mode) {
  if (bottom_mode_) return;
  close_button_ = new CCxButton(this);
  close_button_->setObjectName("close");
  close_button_->setFocusPolicy(Qt::TabFocus);
  close_button_->setGeometry(0, 4, 20, 22);
  const QString theme = QString::fromStdString(CPathManager::Instance().GetThemeFolder());
  // File names are appended directly, so the theme folder has to end with a separator.
  close_button_->SetImages(theme + "top_tag_btn_exit.jpg", theme + "top_tag_btn_exit_over.jpg");
  QObject::connect(close_button_, &CCxButton::clicked, this, [this] {
    if (parentWidget()) parentWidget()->close();
  });
}

void CWndPopoTitle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  CPathManager::Instance().DrawTitleGradient(&painter, RECT{0, 0, width(), height()}, bottom_mode_);
  if (bottom_mode_ || !parentWidget()) return;
  const QString caption = parentWidget()->windowTitle();
  if (caption.isEmpty()) return;
  painter.setFont(CGlobalFont::Instance().GetNormalFont());
  painter.setPen(ToQColor(kCaptionColor));
  painter.drawText(ToQRect(RECT{10, 4, width() - 100, 26}),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void CWndPopoTitle::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  const int h = height();
  // Round only the corners on the popup's outer edge.
  if (bottom_mode_) {
    // The region starts 6 pixels above the strip, which puts its rounded top corners outside the
    // widget and leaves the top edge square. The other branch does the same with 6 extra pixels
    // below.
    setMask(RoundRectRegion(0, -6, w + 1, h + 1, 6, 6));
  } else {
    setMask(RoundRectRegion(0, 0, w + 1, h + 6, 6, 6));
    if (close_button_) close_button_->move(w - 25, 4);
  }
}
