// Button that shows a colour. Pressing it opens a palette under it; dragging
// over the palette or anywhere on the screen and releasing takes a colour. A
// change is reported as clicked(); a linked widget with a "text" property
// shows the colour as six hexadecimal digits.
#pragma once

#include <QAbstractButton>
#include <QCursor>
#include <QPointer>

#include "platform/core/win_types.h"

class CColorPalette;

class CColorPicker : public QAbstractButton {
 public:
  explicit CColorPicker(QWidget* parent = nullptr);
  ~CColorPicker() override;

  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color);
  CColorPalette* Palette() const { return palette_; }
  bool IsPaletteOpen() const { return palette_ != nullptr; }

  // Called by the palette: take the colour and close; open the full dialog;
  // the palette went away by itself.
  void TakeColor(COLORREF color);
  void OnMoreColors();
  void OnPaletteGone();
  // The cursor while the palette is open.
  const QCursor& EyedropperCursor() const { return eyedropper_; }

  QPointer<QObject> linked_text;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void OpenPalette(QPoint global_press);
  void ClosePalette();
  QPoint PalettePosition() const;

  QCursor eyedropper_;
  COLORREF color_ = 0x0000FF;
  QPointer<CColorPalette> palette_;
};
