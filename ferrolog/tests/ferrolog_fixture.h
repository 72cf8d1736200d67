// Shared test set-up: fixed machine facts and clock, a registry file of the
// test's own, and helpers to read logs and run outside checkers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ferrolog/host_facts.h"
#include "ferrolog/m_ferrolog.h"

namespace fs = std::filesystem;

class FakeFacts : public ferrolog::CHostFacts {
 public:
  uint32_t tick = 1000000;
  std::time_t now = 1717150245;  // Fri May 31 10:10:45 2024 UTC
  std::optional<std::string> temp;

  uint32_t TickCount() const override { return tick; }
  std::time_t Now() const override { return now; }
  std::string UserName() const override { return "tester"; }
  std::string Resolution() const override { return "1920x1080"; }
  std::string Platform() const override { return "Linux"; }
  std::string OsVersion() const override { return "6.1 Build 0 #1 SMP"; }
  std::optional<std::string> TempFolder() const override { return temp; }
};

class FerrologTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the values of the logger's registry key; each value names its
  // type: "REG_SZ:text" or "REG_DWORD:number".
  void SetRegistry(const std::vector<std::pair<std::string, std::string>>& values);
  // Log and data folders in the registry, with further values.
  void UseFolders(const std::vector<std::pair<std::string, std::string>>& more = {});

  static std::string ReadFile(const fs::path& file);
  // The file's text with the test's own folder shown as "@ROOT@".
  std::string Portable(const fs::path& file) const;
  // Compares with tests/golden/<name>; FERROLOG_UPDATE_GOLDEN=1 rewrites it.
  void ExpectGolden(const fs::path& file, const std::string& name) const;

  fs::path root_;
  fs::path logs_;  // registry LogDir
  fs::path data_;  // registry DataDir
  FakeFacts facts_;
};

// Exit status and standard output of a command.
std::pair<int, std::string> RunCommand(const std::string& command);
// True when xmllint accepts the file; its complaint goes to the test log.
bool WellFormed(const fs::path& xml);
