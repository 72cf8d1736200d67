/*
 * Draws a cell in layers, black, then the picture, then the caption, and reports presses as posted
 * messages. The setters only store a value and ask for a repaint. The targets are QPointers, so a
 * deleted one reads as null and gets no post.
 */
#include "app/ui/wnd_img.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/ui/cx_img.h"
#include "app/ui/global_font.h"
#include "app/ui/qt_convert.h"
#include "app/ui/window_message.h"

CWndImg::CWndImg(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

bool CWndImg::SetImage(const QString& path) {
  // Only existence is checked: a file that cannot be decoded is still accepted, and HasImage() is
  // then true.
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  path_ = path;
  update();
  return true;
}

void CWndImg::ClearImage() {
  path_.clear();
  update();
}

void CWndImg::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void CWndImg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A picture that does not load leaves the cell black, as no picture does.
  painter.fillRect(rect(), Qt::black);
  CCxImg picture;
  if (picture.Load(path_)) picture.Draw(&painter, ToRect(rect()));
  if (caption_.isEmpty()) return;
  const QFont& font = CGlobalFont::Instance().GetNormalFont();
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(Qt::white);
  // A 60-pixel caption in a 200-pixel cell starts at x 70. drawText wants the baseline, hence the
  // ascent added below.
  const int x = width() / 2 - metrics.horizontalAdvance(caption_) / 2;
  const int y = height() / 2 - metrics.height() / 2;
  painter.drawText(x, y + metrics.ascent(), caption_);
}

void CWndImg::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && click_target)
    PostWindowMessage(click_target.data(), click_message, static_cast<uintptr_t>(index), 0);
  QWidget::mousePressEvent(e);
}

void CWndImg::mouseDoubleClickEvent(QMouseEvent* e) {
  // The first press has already gone through mousePressEvent, so with both targets set a double
  // click posts click_message first.
  if (e->button() == Qt::LeftButton && dblclk_target)
    PostWindowMessage(dblclk_target.data(), dblclk_message, static_cast<uintptr_t>(index), 0);
  // Not passed on: the base would take the second press of a double click
  // for another click.
  e->accept();
}
