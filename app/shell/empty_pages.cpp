/*
 * Creates three hidden, dark grey pages as children of the main window, which therefore deletes
 * them.
 */
#include "app/shell/empty_pages.h"

#include <QPalette>

#include "app/ui/qt_convert.h"

void CEmptyPages::CreatePages(QWidget* main) {
  for (QWidget*& page : pages_) {
    page = new QWidget(main);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ToQColor(0x3C3C3C));
    page->setPalette(palette);
    page->hide();
  }
}
