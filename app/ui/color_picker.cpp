#include "app/ui/color_picker.h"

#include <QBitmap>
#include <QColorDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "app/ui/color_palette.h"
#include "app/ui/qt_convert.h"

namespace {

// The eyedropper as AND and XOR masks, most significant bit leftmost.
constexpr uint16_t kAndMask[16] = {0xFFF1, 0xFFE0, 0xFFC0, 0xFF00, 0xFF81, 0xFF03, 0xFE07, 0xFC17,
                                   0xF83F, 0xF07F, 0xE0FF, 0xC1FF, 0x83FF, 0x87FF, 0x0FFF, 0x3FFF};
constexpr uint16_t kXorMask[16] = {0x0000, 0x000C, 0x0008, 0x0010, 0x0000, 0x0040, 0x00E0, 0x01C0,
                                   0x0380, 0x0700, 0x0E00, 0x1C00, 0x3800, 0x3000, 0x4000, 0x0000};

QCursor MakeEyedropper() {
  QImage shape(16, 16, QImage::Format_Mono);
  QImage mask(16, 16, QImage::Format_Mono);
  shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  shape.fill(0);
  mask.fill(0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool and_bit = kAndMask[y] & (0x8000 >> x);
      const bool xor_bit = kXorMask[y] & (0x8000 >> x);
      // AND 0 XOR 0 is black, AND 0 XOR 1 white, AND 1 transparent.
      if (!and_bit && !xor_bit) shape.setPixel(x, y, 1);
      if (!and_bit || xor_bit) mask.setPixel(x, y, 1);
    }
  }
  return QCursor(QBitmap::fromImage(shape), QBitmap::fromImage(mask), 0, 15);
}

}  // namespace

CColorPicker::CColorPicker(QWidget* parent)
    : QAbstractButton(parent), eyedropper_(MakeEyedropper()) {}

CColorPicker::~CColorPicker() { ClosePalette(); }

void CColorPicker::SetColor(COLORREF color) {
  color_ = color;
  if (linked_text) {
    linked_text->setProperty("text", QString::asprintf("%02X%02X%02X", ColorRefRed(color),
                                                       ColorRefGreen(color), ColorRefBlue(color)));
  }
  update();
  emit clicked();
}

void CColorPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect r = rect();
  p.fillRect(r, pal.color(QPalette::Button));
  if (!IsPaletteOpen()) {
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  const QRect inner = r.adjusted(3, 3, -3, -3);
  p.fillRect(inner, ToQColor(color_));
  const int l = inner.left() - 1;
  const int t = inner.top() - 1;
  const int rr = inner.right() + 1;
  const int b = inner.bottom() + 1;
  p.setPen(pal.color(QPalette::Shadow));
  p.drawLine(l, t, rr, t);
  p.drawLine(l, t, l, b);
  // White bottom and right edges stop short of a 6 x 4 notch with the arrow.
  p.setPen(Qt::white);
  p.drawLine(l, b, rr - 6, b);
  p.drawLine(rr, t, rr, b - 4);
  const QRect notch(rr - 5, b - 3, 6, 4);
  p.fillRect(notch, pal.color(QPalette::Button));
  p.setPen(Qt::black);
  for (int row = 0; row < 3; ++row) {
    p.drawLine(notch.left() + row, notch.top() + row, notch.left() + 4 - row, notch.top() + row);
  }
}

QPoint CColorPicker::PalettePosition() const {
  const QPoint bottom_left = mapToGlobal(QPoint(0, height() - 1));
  QScreen* s = screen();
  const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
  int x =
      std::max(std::min(bottom_left.x(), area.right() + 1 - CColorPalette::kWidth), area.left());
  int y = bottom_left.y();
  if (y > area.bottom() + 1 - CColorPalette::kHeight) y = bottom_left.y() - 151;
  return QPoint(x, y);
}

void CColorPicker::OpenPalette(QPoint global_press) {
  if (!palette_) {
    palette_ = new CColorPalette(this);
    palette_->move(PalettePosition());
  }
  palette_->SetColors(color_);
  palette_->show();
  palette_->OnOpeningPress(global_press);
  update();
}

void CColorPicker::ClosePalette() {
  if (!palette_) return;
  CColorPalette* palette = palette_;
  palette_ = nullptr;
  palette->Dismiss();
  update();
}

void CColorPicker::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  OpenPalette(e->globalPosition().toPoint());
}

void CColorPicker::mouseReleaseEvent(QMouseEvent*) {
  // The palette reports the choice; a plain release is no click.
}

void CColorPicker::TakeColor(COLORREF color) {
  ClosePalette();
  if (color == color_) {
    update();
  } else {
    SetColor(color);
  }
}

void CColorPicker::OnMoreColors() {
  ClosePalette();
  const QColor chosen = QColorDialog::getColor(ToQColor(color_), this);
  if (chosen.isValid()) SetColor(ToColorRef(chosen));
}

void CColorPicker::OnPaletteGone() {
  palette_ = nullptr;
  update();
}
