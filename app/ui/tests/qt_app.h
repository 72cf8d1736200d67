// Shared pieces of the widget tests: pixel reading and a widget that records
// the window messages posted to it. The application object comes from
// tests/support/qt_test_app.cpp.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/core/win_types.h"

struct PostedMessage {
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
};

class MessageSink : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<PostedMessage> messages;

 protected:
  bool event(QEvent* e) override;
};

// The widget as it paints, at one device pixel per pixel.
QImage GrabImage(QWidget* widget);
COLORREF PixelAt(const QImage& image, int x, int y);
// Writes a solid picture of the colour; returns its path.
QString WriteSolidPicture(const QString& name, int width, int height, COLORREF color,
                          const char* format = "PNG");
// A fresh empty folder for one test, with a trailing '/'.
std::string MakeTempFolder();
// Lets posted events run.
void ProcessEvents();

// RECTs in test expectations, in RECT's own (global) namespace.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
