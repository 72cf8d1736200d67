#include "app/playback/tests/playback_test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/shell/language.h"

namespace {

class PlaybackEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "playback_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    CLanguage::GetInstance()->SetFile(TARNVIEW_BIN_DIR "/Language/english");
  }
  void TearDown() override {
    CLanguage::Release();
    app_.reset();
  }

 private:
  std::unique_ptr<QApplication> app_;
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new PlaybackEnvironment);

// The machine need not have a Turkish locale: one is compiled once per run
// into the test's private home from the system's locale sources.
bool MakeTurkishLocale() {
  static const bool made = [] {
    const std::filesystem::path folder = std::filesystem::path(getenv("HOME")) / "locales";
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i tr_TR -f UTF-8 '" + (folder / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return true;
  }();
  return made;
}

}  // namespace

ScopedTurkishLocale::ScopedTurkishLocale() {
  ok_ = MakeTurkishLocale() && std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

ScopedTurkishLocale::~ScopedTurkishLocale() {
  std::setlocale(LC_ALL, "C.UTF-8");
  QLocale::setDefault(QLocale::c());
}
