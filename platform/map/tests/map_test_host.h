// What the map tests share: a host window, the per-user tile-server list, and waiting with the
// event loop running.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "platform/map/map_widget.h"
#include "platform/window/native_window.h"

// A widget the map library can be given as its host window.
class TestHost : public QWidget, public NativeWindow {
 public:
  explicit TestHost(int width = 480, int height = 360);
  RECT windowRect() const override { return {}; }
  RECT clientRect() const override { return {}; }
  RECT clientRectOnScreen() const override { return {}; }
  void post(uint32_t, uintptr_t, intptr_t) override {}
  void present(const QImage&) override {}

  CMapWidget* Map() const { return findChild<CMapWidget*>(); }
  QImage Grab() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

std::u16string U(std::string_view utf8);

// Writes the per-user tiles.ini (text as its whole content); an empty text
// removes it. The shipped file is not beside the test programs, so without a
// per-user copy the maps have no tiles.
void WriteUserTileSources(const std::string& text);
// A per-user tiles.ini naming urlTemplate for every map type.
void UseTileServer(const QString& urlTemplate);

// Runs the event loop until done() or timeoutMs passed; done() at the end.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop for ms.
void Spin(int ms);

// How far two colours are apart, channel by channel.
int ColourDistance(QColor a, QColor b);
