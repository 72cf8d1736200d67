// Test entry point: each test program runs in a private home with its own XDG
// and temporary folders, a fixed time zone and headless Qt and SDL drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path MakePrivateHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnview-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

void SetEnv(const char* name, const std::filesystem::path& value) {
  std::filesystem::create_directories(value);
  setenv(name, value.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::filesystem::path home = MakePrivateHome();
  SetEnv("HOME", home);
  SetEnv("XDG_CONFIG_HOME", home / "config");
  SetEnv("XDG_DATA_HOME", home / "data");
  SetEnv("XDG_CACHE_HOME", home / "cache");
  SetEnv("XDG_STATE_HOME", home / "state");
  SetEnv("XDG_RUNTIME_DIR", home / "runtime");
  // Temporary files too: tests name theirs, and two test programs running at
  // once would otherwise share them.
  SetEnv("TMPDIR", home / "tmp");
  setenv("TZ", "UTC", 0);
  tzset();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LC_ALL", "C.UTF-8", 0);

  const int rc = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return rc;
}
