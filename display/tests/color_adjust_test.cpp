/*
 * Checks brightness, contrast and recolouring, which change planar 4:2:0 pictures in place, and
 * the HSL conversion. Most tests convert the changed samples with YuvToRgb and judge the colour
 * within a tolerance, since rounding can shift it slightly. The stride test instead compares the
 * bytes of two pictures that differ in row padding alone.
 */
#include "display/color_adjust.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "display/tests/test_picture.h"

namespace {

int Red(uint32_t rgb) { return (rgb >> 16) & 0xFF; }
int Green(uint32_t rgb) { return (rgb >> 8) & 0xFF; }
int Blue(uint32_t rgb) { return rgb & 0xFF; }

// Packs Y into bits 16 to 23, U into bits 8 to 15 and V into the low byte, the word YuvToRgb is
// given throughout these tests.
uint32_t Yuv(uint8_t y, uint8_t u, uint8_t v) {
  return (uint32_t{y} << 16) | (uint32_t{u} << 8) | v;
}

TEST(ColorAdjustTest, FullBrightnessTurnsThePictureWhite) {
  TestPicture p = TestPicture::Random(9, 5, 11);
  vexo::AdjustBrightnessContrast(255, 0, p.y.data(), p.y_stride, p.u.data(), p.v.data(),
                                 p.uv_stride, p.width, p.height);
  for (int row = 0; row < p.height; ++row) {
    for (int col = 0; col < p.width; ++col) {
      // One chroma sample serves a 2 x 2 block: the pixel at row 3, column 4 uses chroma row 1,
      // column 2.
      const int k = (row / 2) * p.uv_stride + col / 2;
      const uint32_t rgb = vexo::YuvToRgb(Yuv(p.y[row * p.y_stride + col], p.u[k], p.v[k]));
      EXPECT_GE(std::min({Red(rgb), Green(rgb), Blue(rgb)}), 253) << row << "," << col;
    }
  }
}

TEST(ColorAdjustTest, LowestContrastMakesOneFlatColour) {
  TestPicture p = TestPicture::Random(16, 6, 12);
  vexo::AdjustBrightnessContrast(0, -100, p.y.data(), p.y_stride, p.u.data(), p.v.data(),
                                 p.uv_stride, p.width, p.height);
  EXPECT_TRUE(std::all_of(p.y.begin(), p.y.end(), [&](uint8_t y) { return y == p.y[0]; }));
  EXPECT_TRUE(std::all_of(p.u.begin(), p.u.end(), [&](uint8_t u) { return u == p.u[0]; }));
  EXPECT_TRUE(std::all_of(p.v.begin(), p.v.end(), [&](uint8_t v) { return v == p.v[0]; }));
  const uint32_t rgb = vexo::YuvToRgb(Yuv(p.y[0], p.u[0], p.v[0]));
  // The flat colour must be mid grey, whatever the random picture held.
  EXPECT_NEAR(Red(rgb), 128, 2);
  EXPECT_NEAR(Green(rgb), 128, 2);
  EXPECT_NEAR(Blue(rgb), 128, 2);
}

// Chroma rows are found at the UV stride, however it relates to the Y stride,
// and the padding after each row is never touched.
TEST(ColorAdjustTest, BothAdjustmentsReadChromaAtTheUvStride) {
  const TestPicture tight = TestPicture::Random(7, 5, 13);
  // The padding makes the strides 7 + 9 = 16 for luma and 4 + 6 = 10 for chroma. Chroma rows
  // looked up at half the luma stride would start at 8 instead of 10, and the comparison would
  // fail.
  TestPicture padded(7, 5, 9, 6);
  std::fill(padded.u.begin(), padded.u.end(), 0xAB);
  std::fill(padded.v.begin(), padded.v.end(), 0xAB);
  for (int row = 0; row < 5; ++row) std::copy_n(&tight.y[row * 7], 7, &padded.y[row * 16]);
  for (int row = 0; row < 3; ++row) {
    std::copy_n(&tight.u[row * 4], 4, &padded.u[row * 10]);
    std::copy_n(&tight.v[row * 4], 4, &padded.v[row * 10]);
  }

  for (int which = 0; which < 2; ++which) {
    TestPicture a = tight, b = padded;
    for (TestPicture* p : {&a, &b}) {
      if (which == 0) {
        vexo::AdjustBrightnessContrast(40, 30, p->y.data(), p->y_stride, p->u.data(), p->v.data(),
                                       p->uv_stride, p->width, p->height);
      } else {
        // This function takes the height before the width, the reverse of
        // AdjustBrightnessContrast.
        vexo::ColorizeHueSaturation(170, 200, 1.0f, p->y.data(), p->y_stride, p->u.data(),
                                    p->v.data(), p->uv_stride, p->height, p->width);
      }
    }
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 10; ++col) {
        // Columns 0 to 3 hold samples and must match the tight picture; columns 4 to 9 are padding
        // and must still hold the fill value.
        const uint8_t want_u = col < 4 ? a.u[row * 4 + col] : 0xAB;
        const uint8_t want_v = col < 4 ? a.v[row * 4 + col] : 0xAB;
        EXPECT_EQ(b.u[row * 10 + col], want_u) << which << " " << row << "," << col;
        EXPECT_EQ(b.v[row * 10 + col], want_v) << which << " " << row << "," << col;
      }
    }
    for (int row = 0; row < 5; ++row) {
      EXPECT_TRUE(std::equal(&a.y[row * 7], &a.y[row * 7 + 7], &b.y[row * 16])) << which;
    }
  }
}

TEST(ColorAdjustTest, HslToRgbFollowsTheHueCircle) {
  // Hue sits in bits 16 to 23, saturation in bits 8 to 15 and lightness in the low byte. With no
  // saturation the result is a grey of that lightness.
  EXPECT_EQ(vexo::HslToRgb((0u << 16) | (0u << 8) | 100u), (100u << 16) | (100u << 8) | 100u);
  const uint32_t red = vexo::HslToRgb((0u << 16) | (255u << 8) | 127u);
  EXPECT_GE(Red(red), 253);
  EXPECT_LE(std::max(Green(red), Blue(red)), 1);
  const uint32_t green = vexo::HslToRgb((85u << 16) | (255u << 8) | 127u);  // 120 degrees
  EXPECT_GE(Green(green), 253);
  EXPECT_LE(std::max(Red(green), Blue(green)), 2);
}

TEST(ColorAdjustTest, RecolouringKeepsTheLightnessAndTakesTheHue) {
  // Below any possible sum, so the first luma passes; the lumas must stay in rising order for the
  // later comparisons to mean anything.
  int last_sum = -1;
  for (uint8_t luma : {60, 128, 200}) {
    TestPicture p = TestPicture::Flat(4, 4, luma, 128, 128);
    vexo::ColorizeHueSaturation(0, 255, 1.0f, p.y.data(), p.y_stride, p.u.data(), p.v.data(),
                                p.uv_stride, p.height, p.width);
    const uint32_t rgb = vexo::YuvToRgb(Yuv(p.y[0], p.u[0], p.v[0]));
    EXPECT_GT(Red(rgb), Green(rgb) + 40) << int{luma};
    // At hue 0 green and blue carry equal shares, so they may differ by rounding alone.
    EXPECT_NEAR(Green(rgb), Blue(rgb), 3) << int{luma};
    // Darker greys stay darker after recolouring.
    EXPECT_GT(Red(rgb) + Green(rgb), last_sum);
    last_sum = Red(rgb) + Green(rgb);
  }
}

}  // namespace
