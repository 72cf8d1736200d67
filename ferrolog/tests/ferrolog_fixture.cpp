/*
 * Gives each logger test a fresh scratch folder, controllable host facts and known settings, and
 * offers helpers to inspect what was written. SetUp installs these before a test runs, and the
 * test then chooses its settings before it constructs a logger. The facts are shared through a
 * process-wide pointer, which TearDown resets. Logs are read back whole, compared with stored
 * golden files after the folder name is replaced, or checked by xmllint, which must be installed.
 */
#include "ferrolog/tests/ferrolog_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/key_store.h"

void FerrologTest::SetUp() {
  // HOME must be set, since a null pointer cannot become a path.
  root_ = fs::path(std::getenv("HOME")) / "ferrolog";
  fs::remove_all(root_);
  logs_ = root_ / "logs";
  data_ = root_ / "data";
  fs::create_directories(logs_);
  facts_.temp = (root_ / "tmp").string() + "/";
  ferrolog::CHostFacts::Replace(&facts_);
  SetRegistry({});
}

// facts_ dies with the fixture, so its address must not stay installed.
void FerrologTest::TearDown() { ferrolog::CHostFacts::Replace(nullptr); }

void FerrologTest::SetRegistry(const std::vector<std::pair<std::string, std::string>>& values) {
  platform::KeyStore store;
  const auto hive = platform::Hive::kCurrentUser;
  // The key is deleted first, so each call replaces all earlier settings.
  store.DeleteKey(hive, "Software\\QRM");
  // A decoy: code that read the wrong key would pick up a folder that should not exist.
  store.SetString(hive, "Software\\Other", "LogDir", "/nowhere");
  for (const auto& [name, value] : values) {
    if (value.rfind("REG_SZ:", 0) == 0) {
      // 7 is the length of the prefix, so "REG_SZ:none" stores "none". A value with neither prefix
      // is skipped silently.
      store.SetString(hive, "Software\\QRM", name, value.substr(7));
    } else if (value.rfind("REG_DWORD:", 0) == 0) {
      store.SetDword(hive, "Software\\QRM", name, std::stoul(value.substr(10)));
    }
  }
}

void FerrologTest::UseFolders(const std::vector<std::pair<std::string, std::string>>& more) {
  std::vector<std::pair<std::string, std::string>> values = {
      {"LogDir", "REG_SZ:" + logs_.string()}, {"DataDir", "REG_SZ:" + data_.string()}};
  values.insert(values.end(), more.begin(), more.end());
  SetRegistry(values);
}

std::string FerrologTest::ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string.
  text << in.rdbuf();
  return text.str();
}

std::string FerrologTest::Portable(const fs::path& file) const {
  std::string text = ReadFile(file);
  const std::string folder = root_.string();
  for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    // The search resumes at the replacement, which cannot contain the folder name, so the loop
    // ends.
    text.replace(at, folder.size(), "@ROOT@");
  }
  return text;
}

void FerrologTest::ExpectGolden(const fs::path& file, const std::string& name) const {
  const fs::path golden = fs::path(TARNVIEW_SOURCE_DIR) / "ferrolog/tests/golden" / name;
  const std::string actual = Portable(file);
  // With the variable set, the golden file is rewritten first and the comparison then agrees.
  if (std::getenv("FERROLOG_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << actual;
  EXPECT_EQ(actual, ReadFile(golden)) << file << " differs from " << golden;
}

std::pair<int, std::string> RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // This is the wait status, not the exit code: 0 is success, but exit code 1 arrives as 256 on
  // Linux.
  return {pclose(pipe), output};
}

bool WellFormed(const fs::path& xml) {
  // Errors are redirected because popen captures standard output only.
  const auto [status, output] = RunCommand("xmllint --noout '" + xml.string() + "' 2>&1");
  if (status != 0) ADD_FAILURE() << output;
  return status == 0;
}
