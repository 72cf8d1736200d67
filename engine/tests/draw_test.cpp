#include "engine/draw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WatermarkVerdict, FollowsTheSwitchAndTheDevice) {
  struct Case {
    bool checkOn, deviceMarks;
    int frameMarked;
    bool asked, changed;
    std::string text;
    int valid;
  } cases[] = {
      {false, true, 1, false, true, "", 0},
      {false, false, 1, false, true, "", 0},
      {true, false, 1, false, false, "", 0},
      {true, true, 1, true, true, "WaterMark: Valid", 1},
      {true, true, 0, true, true, "WaterMark: UnValid", 0},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const auto verdict = WatermarkVerdict(c.checkOn, c.deviceMarks, [&] {
      asked = true;
      return c.frameMarked;
    });
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(verdict.has_value(), c.changed);
    if (verdict) {
      EXPECT_EQ(verdict->text, c.text);
      EXPECT_EQ(verdict->valid, c.valid);
    }
  }
}

TEST(Draw, WrapsOneDrawingObject) {
  CDraw draw;
  ASSERT_NE(draw.Handle(), nullptr);
  EXPECT_EQ(draw.SetWatermarkText("WaterMark: Valid", 1), 0);
  draw.ShowWatermarkVerdict(true, true, [] { return 0; });
  EXPECT_EQ(draw.SetIndex(3), 0);
}

}  // namespace
