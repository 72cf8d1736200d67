#include "app/ui/cx_button.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "app/ui/global_font.h"
#include "app/ui/path_manager.h"
#include "app/ui/qt_convert.h"

CCxButton::CCxButton(QWidget* parent) : QAbstractButton(parent) {
  for (auto& image : images_) image = CreateImage(1);
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
}

CCxButton::~CCxButton() = default;

void CCxButton::SetImages(const QString& normal, const QString& pressed, const QString& hover,
                          const QString& disabled) {
  if (!normal.isEmpty() && !pressed.isEmpty()) {
    images_[kNormal]->LoadFile(normal);
    images_[kPressed]->LoadFile(pressed);
    images_[kHover]->LoadFile(hover.isEmpty() ? pressed : hover);
    images_[kDisabled]->LoadFile(disabled.isEmpty() ? normal : disabled);
  } else {
    const QString theme = QString::fromStdString(CPathManager::Instance().GetThemeFolder());
    images_[kNormal]->LoadFile(theme + "btn_bk.jpg");
    images_[kDisabled]->LoadFile(theme + "btn_bk_unenable.jpg");
    images_[kHover]->LoadFile(theme + "btn_bk_over.jpg");
    images_[kPressed]->LoadFile(theme + "btn_bk_over.jpg");
  }
  const int w = images_[kNormal]->GetWidth();
  const int h = images_[kNormal]->GetHeight();
  if (w > 0 && h > 0) resize(w, h);
  update();
}

void CCxButton::SetText(const QString& text) {
  own_text_ = text;
  update();
}

CCxButton::DrawState CCxButton::GetDrawState() const {
  if (checked) return hovering_ && !isDown() ? kHover : kPressed;
  if (isDown()) return kPressed;
  if (hovering_) return kHover;
  if (!isEnabled()) return kDisabled;
  return kNormal;
}

COLORREF CCxButton::TextColorFor(DrawState state) const {
  if (state == kNormal) return normal_text_color_;
  if (state == kDisabled) return disabled_text_color;
  return hover_text_color_;
}

void CCxButton::DrawFace(QPainter& painter, DrawState state) const {
  images_[state]->DrawAt(&painter, 0, 0, width(), height(), 0);
}

void CCxButton::DrawLabel(QPainter& painter, const QString& text, const QFont& font, int x, int y,
                          COLORREF color) const {
  const QFontMetrics metrics(font);
  const int text_w = metrics.horizontalAdvance(text);
  const int text_h = metrics.height();
  if (x == -1) x = width() / 2 - text_w / 2;
  if (y == -1) y = height() / 2 - text_h / 2;
  painter.setFont(font);
  painter.setPen(ToQColor(color));
  painter.drawText(QRect(x, y - 1, text_w, text_h),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void CCxButton::DrawItem(QPainter& painter) {
  const DrawState state = GetDrawState();
  DrawFace(painter, state);
  if (own_text_.isEmpty()) return;
  const CGlobalFont& fonts = CGlobalFont::Instance();
  DrawLabel(painter, own_text_, bold ? fonts.GetBoldFont() : fonts.GetNormalFont(), text_x, text_y,
            TextColorFor(state));
}

void CCxButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CCxButton::mouseMoveEvent(QMouseEvent* e) {
  QAbstractButton::mouseMoveEvent(e);
  // A held button keeps the hover state as it was.
  if (e->buttons() & Qt::LeftButton) return;
  const bool inside = rect().contains(e->position().toPoint());
  if (!hovering_ && inside) {
    hovering_ = true;
    repaint();
    OnHoverEnter();
  } else if (hovering_ && !inside) {
    EndHover();
  }
}

void CCxButton::mouseReleaseEvent(QMouseEvent* e) {
  QAbstractButton::mouseReleaseEvent(e);
  if (hovering_ && !rect().contains(e->position().toPoint())) EndHover();
}

void CCxButton::leaveEvent(QEvent* e) {
  QAbstractButton::leaveEvent(e);
  if (hovering_ && !(QApplication::mouseButtons() & Qt::LeftButton)) EndHover();
}

void CCxButton::EndHover() {
  OnHoverLeave();
  hovering_ = false;
  repaint();
}
