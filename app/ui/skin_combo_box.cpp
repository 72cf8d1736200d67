/*
 * Paints the closed box of a non-editable combo box by itself, without the base class's painting.
 * The picture files are loaded again at each paint, so a changed file name shows at the next
 * repaint. The pictures go down first, the flat text area covers their inner part, and the current
 * text comes last.
 */
#include "app/ui/skin_combo_box.h"

#include <QImage>
#include <QPainter>

#include "app/ui/qt_convert.h"

namespace {

constexpr COLORREF kTextAreaEnabled = 0xFBFAFB;
constexpr COLORREF kTextAreaDisabled = 0xC8D0D4;

}  // namespace

CSkinComboBox::CSkinComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  own_font_.setFamilies({"MS Sans Serif", "DejaVu Sans"});
  own_font_.setStyleHint(QFont::SansSerif);
  own_font_.setPixelSize(15);
  own_font_.setWeight(QFont::Normal);
}

void CSkinComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  const QImage left = left_bitmap.isEmpty() ? QImage() : QImage(left_bitmap);
  const QImage right = right_bitmap.isEmpty() ? QImage() : QImage(right_bitmap);
  const QImage middle = middle_bitmap.isEmpty() ? QImage() : QImage(middle_bitmap);
  const int left_w = left.width();
  const int right_w = right.width();
  if (!left.isNull()) painter.drawImage(QRect(0, 0, left_w, h), left);
  if (!right.isNull()) painter.drawImage(QRect(w - right_w, 0, right_w, h), right);
  // Takes what the caps leave: with w 100 and caps 5 and 20 wide, it is stretched over 75 pixels
  // from x 5.
  if (!middle.isNull()) painter.drawImage(QRect(left_w, 0, w - right_w - left_w, h), middle);

  const COLORREF back = isEnabled() ? kTextAreaEnabled : kTextAreaDisabled;
  painter.fillRect(ToQRect(RECT{left_w, 2, w - right_w, h - 2}), ToQColor(back));
  painter.setFont(own_font_);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(ToQRect(RECT{left_w + 2, 2, w - right_w, h - 2}),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}
