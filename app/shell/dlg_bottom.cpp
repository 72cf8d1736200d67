/*
 * Fills the whole widget with a vertical grey gradient on every paint.
 */
#include "app/shell/dlg_bottom.h"

#include <QPainter>

#include "app/ui/popup_draw.h"

void CDlgBottom::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  GradientFillVertical(&painter, RECT{0, 0, width(), height()}, 0xE3E3E3, 0xB1B1B1);
}
