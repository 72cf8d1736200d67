// What the tests of the engine wrappers share: the media libraries started
// once, the program's settings and texts, generated groups and cell windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/qt_native_window.h"
#include "plugins/framework/fenu_types.h"
#include "tools/medium/medium_generator.h"

constexpr char kGroupPassword[] = "secret";

// Generated once per test program in a temporary folder: ".264" and ".grec"
// groups of two channels, an encrypted ".264" group of two channels and a
// ".264" group of ten channels.
struct TestGroups {
  MediumResult plain;
  MediumResult locked;
  MediumResult wide;
};
const TestGroups& Groups();

// The recordings of period 0 in format, by channel.
std::vector<std::string> GroupPaths(const MediumResult& medium, const std::string& format);

// One shown cell window per channel.
class CCellWindows {
 public:
  explicit CCellWindows(size_t count);
  const std::vector<HWND>& Handles() const { return handles_; }
  std::vector<int> Channels() const;

 private:
  std::vector<std::unique_ptr<CQtNativeWindow>> windows_;
  std::vector<HWND> handles_;
};

// The text of an entry, up to its NUL.
std::string EntryText(const char* entry);
std::vector<std::string> PasswordTexts(const std::vector<PasswordEntry>& list);
