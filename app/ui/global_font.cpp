/*
 * Derives both fonts from the application's font at the first Instance() call; later changes of
 * that font do not reach them.
 */
#include "app/ui/global_font.h"

#include <QApplication>

const CGlobalFont& CGlobalFont::Instance() {
  static const CGlobalFont fonts;
  return fonts;
}

CGlobalFont::CGlobalFont() : normal_(QApplication::font()) {
  normal_.setPixelSize(12);
  bold_ = normal_;
  bold_.setWeight(QFont::Bold);
}
