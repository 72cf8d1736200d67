#include "platform/map/tests/map_test_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/map/tile_source.h"

namespace {

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "platform_map_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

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
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

void Spin(int ms) {
  WaitFor([] { return false; }, ms);
}

int ColourDistance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}
