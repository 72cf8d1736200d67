// The palette that a CColorPicker opens under itself: a grey column and the
// 216 web colours in a 19 x 12 grid of 10-pixel cells, and a strip with the
// colour under the mouse, its hexadecimal text and a button for the full
// colour dialog. Moving the mouse previews colours; outside the palette it
// picks the screen pixel under the mouse. One palette exists at a time.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QWidget>

#include "platform/core/win_types.h"

class CColorPicker;
class QAbstractButton;

class CColorPalette : public QWidget {
 public:
  static constexpr int kWidth = 191;
  static constexpr int kHeight = 150;
  static constexpr int kGridHeight = 120;
  static constexpr int kColumns = 19;
  static constexpr int kRows = 12;

  explicit CColorPalette(CColorPicker* owner);

  // The colour the palette starts with, and returns to over the strip.
  void SetColors(COLORREF color);
  // The press on the picker that opened the palette, in screen coordinates.
  void OnOpeningPress(QPoint global);
  // Handles a mouse position in screen coordinates.
  void TrackMouse(QPoint global);
  // Ends the palette without reporting to the picker.
  void Dismiss();

  COLORREF GetCurrentColor() const { return current_; }
  QAbstractButton* MoreButton() const { return more_button_; }
  static int HighlightedCell();

  // Colour of a grid cell, 0 <= column < 19, 0 <= row < 12.
  static COLORREF CellColor(int column, int row);
  // Cell index under a client point, -1 on a grid line or outside the grid.
  static int CellIndexAt(QPoint local);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  static COLORREF ReadScreenPixel(QPoint global);
  void Finish();

  CColorPicker* owner_;
  COLORREF current_;
  COLORREF starting_;
  QPoint press_point_;
  bool opening_press_ = false;
  bool moved_ = false;
  bool done_ = false;
  QFont font_;
  QAbstractButton* more_button_;
};
