/*
 * Helpers that put the map tests in a known state and let Qt work while they wait. The tile list
 * is a file on disk, so it outlasts a test unless it is removed with an empty text.
 */
#include "platform/map/tests/map_test_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/map/tile_source.h"

TestHost::TestHost(int width, int height) {
  resize(width, height);
  show();
}

std::u16string U(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

void WriteUserTileSources(const std::string& text) {
  const std::filesystem::path path = UserTileSourcePath();
  std::filesystem::remove(path);
  if (text.empty()) return;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void UseTileServer(const QString& urlTemplate) {
  std::string text;
  for (const char* type : {"0", "1", "3"})
    text += std::string("[Type") + type + "]\nName=Test\nUrl=" + urlTemplate.toStdString() +
            "\nAttribution=Test tiles\nDatum=WGS-84\n";
  WriteUserTileSources(text);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the first wait, so one that already holds returns at once.
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  // Asked once more, so a condition met during the last round of events still counts after the
  // time ran out.
  return done();
}

void Spin(int ms) {
  WaitFor([] { return false; }, ms);
}

int ColourDistance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}
