#include "app/shell/empty_pages.h"

#include <QPalette>

#include "app/browser/dlg_panel_log.h"
#include "app/ui/qt_convert.h"

void CEmptyPages::CreatePages(QWidget* main) {
  for (QWidget*& page : pages_) {
    page = &page == &pages_[2] ? new CDlgPanelLog(main) : new QWidget(main);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ToQColor(0x3C3C3C));
    page->setPalette(palette);
    page->hide();
  }
}
