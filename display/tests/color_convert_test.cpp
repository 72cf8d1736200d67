#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/cpu_level.h"
#include "display/stretch_blit.h"
#include "display/tests/test_picture.h"
#include "display/yuv_convert.h"

namespace {

using vexo::ConvertPath;

struct Colour {
  uint8_t y, u, v;
  uint8_t b, g, r;
};

TEST(Yv12ToRgb24Test, KnownColoursGiveStudioRangeValues) {
  const Colour cases[] = {
      {128, 128, 128, 130, 130, 130},  // (128 - 16) * 9535 >> 13
      {16, 128, 128, 0, 0, 0},
      {235, 128, 128, 254, 254, 254},
      {81, 90, 240, 0, 0, 254},  // studio red
  };
  for (const Colour& c : cases) {
    const TestPicture p = TestPicture::Flat(2, 2, c.y, c.u, c.v);
    std::vector<uint8_t> out(2 * 2 * 3, 0xEE);
    EXPECT_EQ(vexo::Yv12ToRgb24(out.data(), 2, p.y.data(), p.u.data(), p.v.data(), p.y_stride,
                                p.uv_stride, 2, 2),
              0);
    for (int px = 0; px < 4; ++px) {
      EXPECT_EQ(out[px * 3], c.b) << int{c.y};
      EXPECT_EQ(out[px * 3 + 1], c.g) << int{c.y};
      EXPECT_EQ(out[px * 3 + 2], c.r) << int{c.y};
    }
  }
}

TEST(Yv12ToRgb24Test, NegativeHeightWritesBottomUp) {
  TestPicture p = TestPicture::Flat(2, 4, 16, 128, 128);
  std::fill(p.y.begin() + 2 * 2, p.y.end(), 235);  // lower two rows white
  std::vector<uint8_t> out(2 * 4 * 3);
  vexo::Yv12ToRgb24(out.data(), 2, p.y.data(), p.u.data(), p.v.data(), 2, 1, 2, -4);
  EXPECT_EQ(out[0], 254);        // first row written is the picture's last
  EXPECT_EQ(out[3 * 2 * 3], 0);  // last row written is the picture's first
}

TEST(Yv12ToRgb24Test, OddSizesWriteEveryPixelAndNothingBeyond) {
  const int sizes[][2] = {{1, 1}, {3, 3}, {17, 5}, {33, 2}, {35, 7}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1], stride = w + 5;
    const TestPicture p = TestPicture::Random(w, h, 7);
    std::vector<uint8_t> out(static_cast<size_t>(stride) * 3 * h, 0xEE);
    // 0xEE never comes out of these inputs at this spot, so it marks unset bytes.
    vexo::Yv12ToRgb24(out.data(), stride, p.y.data(), p.u.data(), p.v.data(), p.y_stride,
                      p.uv_stride, w, h);
    for (int row = 0; row < h; ++row) {
      const uint8_t* line = &out[static_cast<size_t>(row) * stride * 3];
      std::vector<uint8_t> expected(w * 3);
      // Each pixel equals the scalar conversion of its own samples.
      vexo::Yv12Picture one_row = p.View();
      one_row.y += row * p.y_stride;
      one_row.u += (row / 2) * p.uv_stride;
      one_row.v += (row / 2) * p.uv_stride;
      one_row.height = 1;
      vexo::Yv12ToBgr24(one_row, expected.data(), w * 3, false, ConvertPath::kScalar);
      EXPECT_EQ(0, std::memcmp(line, expected.data(), w * 3)) << w << "x" << h << " row " << row;
      for (int i = w * 3; i < stride * 3; ++i) ASSERT_EQ(line[i], 0xEE) << w << "x" << h;
    }
  }
}

// Every vector path must give the scalar path's bytes, tails and odd sizes
// included; the chroma sweep walks every U and V value through the
// fixed-point factors of the vector paths.
class VectorPathTest : public testing::TestWithParam<TestPicture> {};

std::vector<uint8_t> Convert(const TestPicture& p, int kind, ConvertPath path) {
  const int w = p.width, h = p.height;
  const int pitch[] = {w * 3, w * 3, w * 4, (w + 1) / 2 * 4, w * 2};
  std::vector<uint8_t> out(static_cast<size_t>(pitch[kind]) * h, 0xEE);
  switch (kind) {
    case 0:
      vexo::Yv12ToBgr24(p.View(), out.data(), pitch[kind], false, path);
      break;
    case 1:
      vexo::Yv12ToBgr24(p.View(), out.data(), pitch[kind], true, path);
      break;
    case 2:
      vexo::Yv12ToRgb32(p.View(), out.data(), pitch[kind], path);
      break;
    case 3:
      vexo::Yv12ToUyvy(p.View(), out.data(), pitch[kind], path);
      break;
    default:
      vexo::Yv12ToRgb565(p.View(), out.data(), pitch[kind], path);
      break;
  }
  return out;
}

TEST_P(VectorPathTest, GivesTheScalarBytes) {
  const TestPicture& p = GetParam();
  const char* names[] = {"bgr24", "bgr24 bottom-up", "rgb32", "uyvy", "rgb565"};
  for (int kind = 0; kind < 5; ++kind) {
    const auto scalar = Convert(p, kind, ConvertPath::kScalar);
    EXPECT_EQ(Convert(p, kind, ConvertPath::kSse2), scalar) << names[kind];
    if (vexo::HasAvx2()) {
      EXPECT_EQ(Convert(p, kind, ConvertPath::kAvx2), scalar) << names[kind];
    }
    EXPECT_EQ(Convert(p, kind, ConvertPath::kAuto), scalar) << names[kind];
  }
}

// Every U and V value, each against every luma value in turn.
TestPicture ChromaSweep() {
  TestPicture p = TestPicture::Random(512, 512, 3);
  for (int row = 0; row < 256; ++row) {
    for (int i = 0; i < 256; ++i) {
      p.u[row * p.uv_stride + i] = static_cast<uint8_t>(i);
      p.v[row * p.uv_stride + i] = static_cast<uint8_t>(i * 7 + row);
      p.y[2 * row * p.y_stride + 2 * i] = static_cast<uint8_t>(row);
      p.y[(2 * row + 1) * p.y_stride + 2 * i + 1] = static_cast<uint8_t>(255 - row);
    }
  }
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VectorPathTest,
    testing::Values(TestPicture::Random(1, 1, 1), TestPicture::Random(15, 3, 2),
                    TestPicture::Random(16, 16, 3), TestPicture::Random(17, 7, 4),
                    TestPicture::Random(47, 9, 5, 3, 2), TestPicture::Random(720, 16, 6, 32, 16),
                    TestPicture::Random(65, 33, 7), ChromaSweep()));

TEST(Yv12ToRgb565Test, PacksFullRangeComponents) {
  const TestPicture grey = TestPicture::Flat(16, 16, 128, 128, 128);
  const TestPicture red = TestPicture::Flat(2, 2, 76, 85, 255);  // full-range red
  std::vector<uint16_t> out(16 * 16);
  vexo::Yv12ToRgb565(grey.View(), reinterpret_cast<uint8_t*>(out.data()), 32);
  EXPECT_EQ(out[0], (128 >> 3 << 11) | (128 >> 2 << 5) | (128 >> 3));
  vexo::Yv12ToRgb565(red.View(), reinterpret_cast<uint8_t*>(out.data()), 4);
  // R = 76 + 177, G = 76 + 14 - 90, B = 76 - 76.
  EXPECT_EQ(out[0], 0xF800);
}

TEST(Yv12ToUyvyTest, PacksPairsAndRepeatsAnOddLastSample) {
  TestPicture p(3, 2);
  p.y = {10, 11, 12, 20, 21, 22};
  p.u = {100, 101};
  p.v = {200, 201};
  std::vector<uint8_t> out(8 * 2);
  vexo::Yv12ToUyvy(p.View(), out.data(), 8);
  const std::vector<uint8_t> expected = {100, 10, 200, 11, 101, 12, 201, 12,
                                         100, 20, 200, 21, 101, 22, 201, 22};
  EXPECT_EQ(out, expected);
}

}  // namespace

namespace {

// Scaling straight from the planes shows exactly what converting the whole
// picture and stretching it shows, whatever the framing.
TEST(StretchYv12Test, MatchesConvertingThenStretching) {
  const TestPicture p = TestPicture::Random(720, 576, 31, 16, 8);
  QImage whole(p.width, p.height, QImage::Format_RGB32);
  vexo::Yv12ToRgb32(p.View(), whole.bits(), whole.bytesPerLine(), ConvertPath::kScalar);
  struct Case {
    const char* name;
    RECT src, dst;
    bool mirror;
    int canvas_width, canvas_height;
  };
  const Case cases[] = {
      {"same size", {0, 0, 720, 576}, {0, 0, 720, 576}, false, 720, 576},
      {"D1 into a CIF cell", {0, 0, 720, 576}, {0, 0, 352, 288}, false, 352, 288},
      {"halved", {0, 0, 704, 576}, {0, 0, 352, 288}, false, 352, 288},
      {"halved from an odd column", {3, 0, 643, 576}, {0, 0, 320, 288}, false, 320, 288},
      {"odd shrink", {0, 0, 720, 576}, {3, 1, 240, 199}, false, 250, 210},
      {"narrower than a gathered block", {0, 0, 720, 576}, {0, 0, 50, 40}, false, 50, 40},
      {"odd play rect", {11, 7, 341, 300}, {0, 0, 330, 293}, false, 330, 293},
      {"odd play rect mirrored", {11, 7, 341, 300}, {0, 0, 500, 400}, true, 500, 400},
      {"grown, clipped by the canvas", {100, 100, 200, 180}, {-5, -3, 395, 317}, false, 300, 200},
      {"a page cell", {0, 0, 720, 576}, {0, 0, 440, 226}, false, 440, 226},
      {"a cell under half", {0, 0, 704, 576}, {0, 0, 290, 148}, false, 290, 148},
      {"a cell under half mirrored", {0, 0, 704, 576}, {0, 0, 290, 148}, true, 290, 148},
      {"a small cell", {0, 0, 720, 576}, {0, 0, 100, 80}, false, 100, 80},
      {"shrunk across, grown down", {0, 0, 720, 576}, {0, 0, 300, 700}, false, 300, 700},
      {"same size mirrored", {0, 0, 720, 576}, {0, 0, 720, 576}, true, 720, 576},
      {"a full-screen quarter cell", {0, 0, 704, 576}, {0, 0, 954, 530}, false, 954, 530},
      {"a full-screen quarter cell mirrored", {0, 0, 704, 576}, {0, 0, 954, 530}, true, 954, 530},
      {"doubled", {0, 0, 704, 576}, {0, 0, 1408, 1152}, false, 1408, 1152},
      {"shrunk a little", {0, 0, 704, 576}, {0, 0, 634, 352}, false, 634, 352},
  };
  for (const Case& c : cases) {
    QImage expected(c.canvas_width, c.canvas_height, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QImage shown = expected.copy();
    vexo::StretchBlit(whole, c.src, &expected, c.dst, c.mirror);
    vexo::StretchYv12(p.View(), c.src, &shown, c.dst, c.mirror);
    EXPECT_TRUE(shown == expected) << c.name;
  }
}

// The columns of a scaled row are picked from the row converted whole: in a
// picture of odd width without row padding, that conversion must stop at the
// last pixel.
TEST(StretchYv12Test, ScalesUpToTheLastColumnWithoutPadding) {
  const TestPicture p = TestPicture::Random(333, 9, 5);
  QImage whole(p.width, p.height, QImage::Format_RGB32);
  vexo::Yv12ToRgb32(p.View(), whole.bits(), whole.bytesPerLine(), ConvertPath::kScalar);
  const RECT src{0, 0, 333, 9};
  for (const int width : {200, 333, 500}) {
    for (const bool mirror : {false, true}) {
      const RECT dst{0, 0, width, 9};
      QImage expected(width, 9, QImage::Format_RGB32);
      expected.fill(Qt::black);
      QImage shown = expected.copy();
      vexo::StretchBlit(whole, src, &expected, dst, mirror);
      vexo::StretchYv12(p.View(), src, &shown, dst, mirror);
      EXPECT_TRUE(shown == expected) << width << " mirror " << mirror;
    }
  }
}

// Halving reads a sample past each pixel's own: in a picture without row
// padding, the last column must still be read from inside the planes.
TEST(StretchYv12Test, HalvesUpToTheLastColumnWithoutPadding) {
  for (const bool mirror : {false, true}) {
    const TestPicture p = TestPicture::Random(704, 10, 7);
    QImage whole(p.width, p.height, QImage::Format_RGB32);
    vexo::Yv12ToRgb32(p.View(), whole.bits(), whole.bytesPerLine(), ConvertPath::kScalar);
    const RECT src{0, 0, 704, 10}, dst{0, 0, 352, 5};
    QImage expected(352, 5, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QImage shown = expected.copy();
    vexo::StretchBlit(whole, src, &expected, dst, mirror);
    vexo::StretchYv12(p.View(), src, &shown, dst, mirror);
    EXPECT_TRUE(shown == expected) << "mirror " << mirror;
  }
}

// The columns of a row are converted the same on every path, whichever way
// they are picked: by vector shuffles into the kernel, by vector shuffles or
// one by one out of the source row converted whole, or one by one.
// Single-row pictures without padding put the row's last byte at the end
// of its plane, so a read past it is caught.
TEST(Yv12ColumnConverterTest, EveryPathGivesTheScalarBytes) {
  auto stretched = [](int from, int to, bool mirror) {
    std::vector<int> columns;
    for (int i = 0; i < to; ++i) {
      const int x = static_cast<int>((2LL * i + 1) * from / (2LL * to));
      columns.push_back(mirror ? from - 1 - x : x);
    }
    return columns;
  };
  std::vector<int> halved_then_picked;
  for (int i = 0; i < 40; ++i) halved_then_picked.push_back(2 * i);
  for (int x = 81; x < 300; x += 3) halved_then_picked.push_back(x);
  struct Case {
    const char* name;
    int row_width;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {"under half", 704, stretched(704, 290, false)},
      {"under half mirrored", 704, stretched(704, 290, true)},
      {"far under", 720, stretched(720, 33, false)},
      {"grown", 333, stretched(333, 500, false)},
      {"grown mirrored", 333, stretched(333, 500, true)},
      {"a halved run, then picked", 300, halved_then_picked},
      {"a row too short for chroma shuffles", 30, stretched(30, 20, false)},
      {"few columns", 704, stretched(704, 12, true)},
      {"grown a little", 704, stretched(704, 954, false)},
      {"doubled mirrored", 704, stretched(704, 1408, true)},
      {"grown from a row narrower than a word step", 6, stretched(6, 40, false)},
      {"shrunk a little", 704, stretched(704, 634, true)},
  };
  for (const Case& c : cases) {
    const TestPicture p = TestPicture::Random(c.row_width, 1, 9);
    std::vector<uint32_t> whole(c.row_width);
    vexo::Yv12ToRgb32(p.View(), reinterpret_cast<uint8_t*>(whole.data()), c.row_width * 4,
                      ConvertPath::kScalar);
    std::vector<uint32_t> expected;
    for (const int x : c.columns) expected.push_back(whole[x]);
    for (const ConvertPath path :
         {ConvertPath::kScalar, ConvertPath::kSse2, ConvertPath::kAvx2, ConvertPath::kAuto}) {
      if (path == ConvertPath::kAvx2 && !vexo::HasAvx2()) continue;
      vexo::Yv12ColumnConverter converter(c.columns, c.row_width, path);
      std::vector<uint32_t> out(c.columns.size());
      converter.Convert(p.y.data(), p.u.data(), p.v.data(), out.data());
      EXPECT_EQ(out, expected) << c.name << ", path " << static_cast<int>(path);
    }
  }
}

}  // namespace
