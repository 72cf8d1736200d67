/*
 * Turns widgets into readable pixels, records window messages that arrive as Qt events, and writes
 * picture files for the widget tests. Posted messages reach the sink's list only once the event
 * loop runs, which is why tests call ProcessEvents before they look.
 */
#include "app/ui/tests/qt_app.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/ui/qt_convert.h"
#include "app/ui/window_message.h"

bool MessageSink::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    auto* m = static_cast<CWindowMessageEvent*>(e);
    messages.push_back({m->msg(), m->wParam(), m->lParam()});
    // Returning true marks the message as handled; other events keep their normal QWidget
    // handling.
    return true;
  }
  return QWidget::event(e);
}

QImage GrabImage(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

COLORREF PixelAt(const QImage& image, int x, int y) { return ToColorRef(image.pixelColor(x, y)); }

std::string MakeTempFolder() {
  QTemporaryDir dir(QDir::homePath() + "/ui-test-XXXXXX");
  dir.setAutoRemove(false);  // inside the test program's private home
  return dir.path().toStdString() + "/";
}

QString WriteSolidPicture(const QString& name, int width, int height, COLORREF color,
                          const char* format) {
  // Made on the first call and shared afterwards, so a second picture of the same name replaces
  // the first.
  static const std::string folder = MakeTempFolder();
  const QString path = QString::fromStdString(folder) + name;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ToQColor(color));
  image.save(path, format);
  return path;
}

void ProcessEvents() { QCoreApplication::processEvents(); }
