#include "engine/draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/window/offscreen_window.h"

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

constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;

// A dark picture drawn through the object into its window: what it shows.
QImage Present(CDraw& draw, const OffscreenWindow& window) {
  const std::vector<uint8_t> y(kWidth * kHeight, 16), uv(kWidth * kHeight / 4, 128);
  EXPECT_EQ(draw.DrawYUV420(y.data(), kWidth, uv.data(), uv.data(), kWidth / 2, 0, 0, 0), 0);
  return window.lastPicture();
}

// What the display shows with a channel caption in slot 0 and, when text is
// given, that text at (20, 10) in colour: the verdict's look.
QImage Expected(const char* text, COLORREF colour) {
  OffscreenWindow window(0, 0, kWidth, kHeight);
  CDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(kWidth, kHeight);
  draw.SetOSDText(0, "CH1", 20, 100, 0, kWhite);
  if (text) draw.SetOSDText(1, text, 20, 10, 0, colour);
  return Present(draw, window);
}

int PixelsOf(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

// The verdict shows in its own slot, beside the channel's caption: its text
// at (20, 10), white when the frame carries the mark, red when not; a check
// switched off clears it, and a device that does not mark leaves it as it was.
TEST(Draw, WrapsOneDrawingObject) {
  OffscreenWindow window(0, 0, kWidth, kHeight);
  CDraw draw;
  ASSERT_NE(draw.Handle(), nullptr);
  ASSERT_EQ(draw.SetHwnd(&window), 0);
  ASSERT_EQ(draw.SetIndex(3), 0);
  ASSERT_EQ(draw.InitDraw(kWidth, kHeight), 0);
  draw.SetOSDText(0, "CH1", 20, 100, 0, kWhite);

  const QImage valid = Expected("WaterMark: Valid", kWhite);
  const QImage unvalid = Expected("WaterMark: UnValid", kRed);
  const QImage none = Expected(nullptr, 0);
  ASSERT_GT(PixelsOf(unvalid, qRgb(255, 0, 0)), 0) << "red text";
  ASSERT_NE(valid, none);

  const struct {
    bool checkOn, deviceMarks;
    int frameMarked;
    const QImage& shown;
  } steps[] = {
      {true, true, 1, valid},
      {true, false, 0, valid},  // unchanged
      {true, true, 0, unvalid},
      {true, false, 1, unvalid},  // unchanged
      {false, true, 1, none},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(&step - steps);
    draw.ShowWatermarkVerdict(step.checkOn, step.deviceMarks, [&] { return step.frameMarked; });
    EXPECT_EQ(Present(draw, window), step.shown);
  }
}

}  // namespace
