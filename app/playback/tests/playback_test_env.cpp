/*
 * Loads the English texts before the first test and releases them after the last, and lets a test
 * switch the process to Turkish for a while, with a locale compiled on first use.
 */
#include "app/playback/tests/playback_test_env.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "app/core/language.h"

namespace {

class EnglishTexts : public testing::Environment {
 public:
  void SetUp() override { CLanguage::GetInstance()->SetFile(TARNVIEW_BIN_DIR "/Language/english"); }
  void TearDown() override { CLanguage::Release(); }
};

// Runs during static initialisation, before the tests start; googletest takes ownership of the
// object.
const auto* const g_environment = testing::AddGlobalTestEnvironment(new EnglishTexts);

// The machine need not have a Turkish locale: one is compiled once per run
// into the test's private home from the system's locale sources.
bool MakeTurkishLocale() {
  // The function-local static also remembers a failure, so localedef runs at most once.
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
  // MakeTurkishLocale() goes first because setlocale() finds the compiled locale through LOCPATH.
  ok_ = MakeTurkishLocale() && std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

ScopedTurkishLocale::~ScopedTurkishLocale() {
  // Goes back to fixed defaults, not to the locales that were active before.
  std::setlocale(LC_ALL, "C.UTF-8");
  QLocale::setDefault(QLocale::c());
}
