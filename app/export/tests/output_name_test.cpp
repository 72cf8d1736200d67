// Output names of conversions: the recording's stem, never a folder or a
// control character, created exclusively with "_n" on a clash.
#include "app/export/output_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/export/tests/export_test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(OutputName, StemOfTheRecording) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {
      {"/media/rec/2024-05-01/CH01_20240501_083000.264", "CH01_20240501_083000"},
      // Four-letter extensions lose all of theirs, not four characters.
      {"/m/TVB-01-240501-083000-00010.h264", "TVB-01-240501-083000-00010"},
      {"/m/TVR00001-240501-083000-000000-0010000.grec", "TVR00001-240501-083000-000000-0010000"},
      {"/m/H20240501-083000100-01.krel", "H20240501-083000100-01"},
      // Names read from recorder media may use backslashes.
      {"D:\\rec\\CH02.avi", "CH02"},
      {"/m/a\tb\x01\x7f.avi", "ab"},
      {"/m/noextension", "noextension"},
      {"/m/..", "video"},
      {"/m/", "video"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputStem(c.path), c.stem) << c.path;
}

TEST(OutputName, LaterStartRenamesTheTimeInTheStem) {
  const SYSTEMTIME group{2024, 5, 3, 1, 8, 30, 0, 0};
  const SYSTEMTIME later{2024, 5, 3, 1, 8, 45, 10, 0};
  EXPECT_EQ(ShiftStemTime("CH01_20240501_083000", group, later), "CH01_20240501_084510");
  EXPECT_EQ(ShiftStemTime("CH01_20240501_083000", group, group), "CH01_20240501_083000");
  // Only the first occurrence changes; a stem without the time stays.
  EXPECT_EQ(ShiftStemTime("083000_083000", group, later), "084510_083000");
  EXPECT_EQ(ShiftStemTime("CH01", group, later), "CH01");
}

TEST(OutputName, ClashesTakeTheFirstFreeNumber) {
  const ScopedOutputFolder folder;
  const std::string dir = folder.Path();
  std::ofstream(dir + "CH01_083000.avi") << "earlier";
  std::ofstream(dir + "CH01_083000_1.avi") << "earlier";
  EXPECT_EQ(CreateOutputFile(dir, "CH01_083000", ".avi"), dir + "CH01_083000_2.avi");
  // Two groups of one batch with the same stem get two files.
  EXPECT_EQ(CreateOutputFile(dir, "CH01_083000", ".avi"), dir + "CH01_083000_3.avi");
  // The extension is part of the name: .mp4 is still free.
  EXPECT_EQ(CreateOutputFile(dir.substr(0, dir.size() - 1), "CH01_083000", ".mp4"),
            dir + "CH01_083000.mp4");
  // A link is never followed: its target stays as it was.
  fs::create_symlink(dir + "CH01_083000.avi", dir + "link.avi");
  EXPECT_EQ(CreateOutputFile(dir, "link", ".avi"), dir + "link_1.avi");
  std::ifstream earlier(dir + "CH01_083000.avi");
  std::string text;
  earlier >> text;
  EXPECT_EQ(text, "earlier");

  std::string error;
  EXPECT_EQ(CreateOutputFile(dir + "missing/", "x", ".avi", &error), "");
  EXPECT_NE(error.find("missing/x.avi"), std::string::npos) << error;
}

}  // namespace
