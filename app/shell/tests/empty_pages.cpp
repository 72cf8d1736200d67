/*
 * Creates three hidden grey pages as children of the main window: a bare widget, a video page with
 * the map host, and the program's own log panel. The video page places the map host on each resize
 * and hands its pointer out through a constructor reference, from which MapHost answers.
 */
#include "app/shell/tests/empty_pages.h"

#include <QPalette>

#include "app/browser/dlg_panel_log.h"
#include "app/ui/qt_convert.h"
#include "app/ui/qt_native_window.h"

namespace {

// The grey video page with the map host where the video page places it:
// right of the 70 % the video takes, above the charts.
class CEmptyVideoPage : public QWidget {
 public:
  CEmptyVideoPage(QWidget* parent, CQtNativeWindow*& mapHost)
      : QWidget(parent), mapHost_(new CQtNativeWindow(this)) {
    mapHost = mapHost_;
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // At height 500 the charts get 150 - 60 = 90 and the map 410; below 200 the clamp gives the
    // map the full height.
    const int chart = std::max(0, static_cast<int>(height() * 0.3) - 60);
    const int left = static_cast<int>(width() * 0.7) + 3;
    mapHost_->setGeometry(left, 0, width() - left, height() - chart);
  }

 private:
  CQtNativeWindow* mapHost_;
};

}  // namespace

void CEmptyPages::CreatePages(QWidget* main) {
  for (int i = 0; i < 3; ++i) {
    QWidget*& page = pages_[i];
    page = i == 1   ? new CEmptyVideoPage(main, mapHost_)
           : i == 2 ? static_cast<QWidget*>(new CDlgPanelLog(main))
                    : new QWidget(main);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ToQColor(0x3C3C3C));
    page->setPalette(palette);
    page->hide();
  }
}

HWND CEmptyPages::MapHost() const { return mapHost_; }
