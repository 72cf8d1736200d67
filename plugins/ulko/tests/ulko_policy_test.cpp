// The ".h264" naming policy, which the plug-in does not export.
#include <gtest/gtest.h>

#include <string>

#include "plugins/ulko/file_search_ulko.h"

namespace {

// The frame-rate character at 24, less 96; rates no recorder uses are
// brought into 1-30.
TEST(UlkoPolicy, FrameRateFromTheName) {
  const struct {
    char rate;
    int fps;
  } rates[] = {{'y', 25}, {'~', 30},    {'!', 25},    {'`', 25},   {'a', 1},
               {'z', 26}, {'\x7f', 30}, {'\x80', 25}, {'\xff', 25}};
  CFileSearchUlko policy;
  for (const auto& c : rates) {
    std::string name = "/media/TVB-01-100000-130506-000e00.h264";
    name[name.size() - 32 + 24] = c.rate;
    int fps = -1;
    EXPECT_EQ(policy.GetFrameRate(name.c_str(), &fps), 1) << c.rate;
    EXPECT_EQ(fps, c.fps) << static_cast<int>(static_cast<unsigned char>(c.rate));
  }
  int fps = -1;
  EXPECT_EQ(policy.GetFrameRate("/media/short.h264", &fps), 0);
  EXPECT_EQ(fps, -1);
}

}  // namespace
