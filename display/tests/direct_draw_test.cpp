/*
 * Draws test pictures through CDirectDraw into an off-screen window and compares what the window
 * was shown with a reference conversion. The display caps in force at InitDraw decide the drawing
 * mode, so a test sets them first, then gives the window, calls InitDraw, changes settings, draws
 * and reads lastPicture. DrawModeTest takes the mode as its parameter and runs its tests in modes
 * 0 to 3. The last test changes the set-up and settings from other threads while a picture is
 * being drawn.
 */
#include "display/direct_draw.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <atomic>
#include <thread>

#include "display/soft_display.h"
#include "display/tests/test_picture.h"
#include "platform/window/offscreen_window.h"

namespace {

using vexo::DisplayCaps;

constexpr int kWidth = 352;
constexpr int kHeight = 288;

// The caps are set through a static call and would outlast the test, so the destructor puts the
// defaults back, also when a failed ASSERT leaves the test early. It must exist before InitDraw,
// which picks the mode from the caps.
class ScopedCaps {
 public:
  explicit ScopedCaps(const DisplayCaps& caps) { vexo::CSoftDisplay::SetDeviceCaps(caps); }
  ~ScopedCaps() { vexo::CSoftDisplay::SetDeviceCaps(DisplayCaps{}); }
};

// Takes away just enough for InitDraw to settle on the wanted mode; mode 0 keeps the defaults.
// Mode 3 has to drop blt as well, because losing blt_fourcc alone gives mode 2.
DisplayCaps CapsForMode(int mode) {
  DisplayCaps caps;
  if (mode == 1) caps.yv12 = false;
  if (mode == 2) caps.blt_fourcc = false;
  if (mode == 3) caps.blt = caps.blt_fourcc = false;
  return caps;
}

// Widens a 5- or 6-bit component to 8 bits by repeating its top bits in the gap, so that full
// scale stays full scale: 31 in 5 bits becomes 248 | 7 = 255, and 63 in 6 bits becomes 252 | 3 =
// 255. A plain shift would stop at 248 and 252.
uint8_t Expand(int value, int bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// What a mode shows for a picture drawn 1:1: the studio-range conversion, or
// the full-range RGB565 one in mode 2.
QImage Reference(const TestPicture& p, int mode) {
  QImage image(p.width, p.height, QImage::Format_RGB32);
  if (mode != 2) {
    vexo::Yv12ToRgb32(p.View(), image.bits(), image.bytesPerLine(), vexo::ConvertPath::kScalar);
    return image;
  }
  // The words are packed without row padding, so the pitch is two bytes per pixel and the row
  // below starts p.width words on.
  std::vector<uint16_t> words(static_cast<size_t>(p.width) * p.height);
  vexo::Yv12ToRgb565(p.View(), reinterpret_cast<uint8_t*>(words.data()), p.width * 2);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint16_t w = words[y * p.width + x];
      image.setPixel(x, y,
                     qRgb(Expand(w >> 11, 5), Expand((w >> 5) & 0x3F, 6), Expand(w & 0x1F, 5)));
    }
  }
  return image;
}

// Passes on the result of DrawYUV420. The tests expect 0 for success, -1 for refused input or a
// missing set-up or window, and -9 in a direct mode after FreeDraw.
int Draw(CDirectDraw& draw, const TestPicture& p, uint32_t ts_low = 0, uint32_t ts_high = 0) {
  return draw.DrawYUV420(p.y.data(), p.y_stride, p.u.data(), p.v.data(), p.uv_stride, 0, ts_low,
                         ts_high);
}

// Counts presented pixels that differ from the reference pixel that source()
// maps them to.
template <typename Source>
int Mismatches(const QImage& shown, const QImage& reference, Source source) {
  int bad = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // The loops cover the shown picture, so source() must give a position inside the reference
      // for each shown pixel, whatever the scale.
      const auto [sx, sy] = source(x, y);
      if (shown.pixel(x, y) != reference.pixel(sx, sy)) ++bad;
    }
  }
  return bad;
}

TEST(DirectDrawTest, ModeFollowsWhatTheDisplayCanDo) {
  struct Case {
    const char* name;
    DisplayCaps caps;
    int mode;
  };
  DisplayCaps no_yv12, plain, none, no_stretch, no_display;
  no_yv12.yv12 = false;
  plain.blt_fourcc = false;
  none.blt = none.blt_fourcc = false;
  no_stretch.stretch_yuv = false;
  no_display.present = false;
  DisplayCaps nothing_at_all = no_yv12;
  nothing_at_all.uyvy = false;
  // Without YV12 the choice falls to UYVY, mode 1, and without either to GDI, mode 3. RGB565, mode
  // 2, needs plain blits to remain when the FourCC ones are gone. Losing the YUV stretch or the
  // display itself also leads to mode 3.
  const Case cases[] = {{"full", DisplayCaps{}, 0},
                        {"no YV12", no_yv12, 1},
                        {"plain blits", plain, 2},
                        {"no blits", none, 3},
                        {"no YUV stretch", no_stretch, 3},
                        {"no display", no_display, 3},
                        {"no YUV surfaces", nothing_at_all, 3}};
  for (const Case& c : cases) {
    ScopedCaps caps(c.caps);
    OffscreenWindow window(50, 50, 400, 300);
    CDirectDraw draw;
    // Before InitDraw the mode reads 1, whatever the caps say.
    EXPECT_EQ(draw.mode(), 1) << c.name;
    draw.SetHwnd(&window);
    EXPECT_EQ(draw.InitDraw(kWidth, kHeight), 0) << c.name;
    EXPECT_EQ(draw.mode(), c.mode) << c.name;
    // Drawing reports success in each case, even with no display to present on.
    EXPECT_EQ(Draw(draw, TestPicture::Flat(kWidth, kHeight, 16, 128, 128)), 0) << c.name;
  }
}

TEST(DirectDrawTest, NoWindowMeansGdiModeAndNoDrawing) {
  CDirectDraw draw;
  EXPECT_EQ(Draw(draw, TestPicture::Flat(40, 30, 16, 128, 128)), -1);  // before set-up
  // Set-up without a window succeeds and settles on mode 3; it is the drawing that fails.
  EXPECT_EQ(draw.InitDraw(40, 30), 0);
  EXPECT_EQ(draw.mode(), 3);
  EXPECT_EQ(Draw(draw, TestPicture::Flat(40, 30, 16, 128, 128)), -1);
}

TEST(DirectDrawTest, RefusesPlanesNarrowerThanThePictureAndBadSizes) {
  OffscreenWindow window(0, 0, 40, 30);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  EXPECT_EQ(draw.InitDraw(0, 30), -1);
  EXPECT_EQ(draw.InitDraw(40, 30), 0);
  const TestPicture p = TestPicture::Flat(40, 30, 16, 128, 128);
  // A picture 40 wide needs a luma stride of at least 40 and a chroma stride of at least 20, so 39
  // and 19 are each one short. A null plane is refused in the same way.
  EXPECT_EQ(draw.DrawYUV420(p.y.data(), 39, p.u.data(), p.v.data(), 20, 0, 0, 0), -1);
  EXPECT_EQ(draw.DrawYUV420(p.y.data(), 40, p.u.data(), p.v.data(), 19, 0, 0, 0), -1);
  EXPECT_EQ(draw.DrawYUV420(p.y.data(), 40, nullptr, p.v.data(), 20, 0, 0, 0), -1);
  // The refusals above must leave the object able to draw a proper picture.
  EXPECT_EQ(Draw(draw, p), 0);
}

TEST(DirectDrawTest, FreeDrawStopsDirectModesUntilTheNextSetUp) {
  for (int mode : {0, 3}) {
    ScopedCaps caps(CapsForMode(mode));
    OffscreenWindow window(0, 0, 80, 60);
    CDirectDraw draw;
    draw.SetHwnd(&window);
    draw.InitDraw(80, 60);
    const TestPicture p = TestPicture::Flat(80, 60, 16, 128, 128);
    EXPECT_EQ(Draw(draw, p), 0);
    draw.FreeDraw();
    // Releasing the buffers does not reset the mode.
    EXPECT_EQ(draw.mode(), mode);
    EXPECT_EQ(Draw(draw, p), mode == 3 ? 0 : -9) << mode;
    // Drawn twice to show that a refused picture does not bring the set-up back; that takes the
    // InitDraw below.
    EXPECT_EQ(Draw(draw, p), mode == 3 ? 0 : -9) << mode;
    draw.InitDraw(80, 60);
    EXPECT_EQ(Draw(draw, p), 0) << mode;
  }
}

// The caps are a member of the fixture, so they are in force before the test body starts and are
// reset after the body's own window and CDirectDraw are gone.
class DrawModeTest : public testing::TestWithParam<int> {
 protected:
  int mode() const { return GetParam(); }
  ScopedCaps caps_{CapsForMode(GetParam())};
};

// One way of showing the picture. rect is read only when with_rect is set, and the window must be
// the same whole multiple of the shown part in both directions, because the test takes one integer
// scale from the widths.
struct Framing {
  const char* name;
  bool with_rect;
  RECT rect;
  int mirror;
  int window_width, window_height;
};

TEST_P(DrawModeTest, PlayRectangleMirrorAndStretchShowTheRightPixels) {
  const TestPicture p = TestPicture::Random(kWidth, kHeight, 21);
  const QImage reference = Reference(p, mode());
  const Framing cases[] = {
      {"whole", false, {}, 0, kWidth, kHeight},
      {"whole mirrored", false, {}, 1, kWidth, kHeight},
      {"play rect", true, {10, 10, 100, 80}, 0, 90, 70},
      {"play rect mirrored", true, {10, 10, 100, 80}, 1, 90, 70},
      {"stretched twice", false, {}, 0, 2 * kWidth, 2 * kHeight},
  };
  for (const Framing& f : cases) {
    OffscreenWindow window(200, 100, f.window_width, f.window_height);
    CDirectDraw draw;
    draw.SetHwnd(&window);
    draw.InitDraw(kWidth, kHeight);
    ASSERT_EQ(draw.mode(), mode());
    draw.SetPlayRect(f.with_rect ? &f.rect : nullptr);
    draw.SetMirrorMode(f.mirror);
    ASSERT_EQ(Draw(draw, p), 0);

    const QImage shown = window.lastPicture();
    ASSERT_EQ(shown.size(), QSize(f.window_width, f.window_height)) << f.name;
    const RECT src = f.with_rect ? f.rect : RECT{0, 0, kWidth, kHeight};
    // The rectangle from 10 to 100 in a window 90 wide gives 1; the whole picture in a window of
    // twice its width gives 2.
    const int scale = f.window_width / (src.right - src.left);
    EXPECT_EQ(
        Mismatches(
            shown, reference,
            [&](int x, int y) {
              const int sx = x / scale;
              // The right edge is exclusive, so mirrored column 0 of the rectangle from 10 to 100
              // shows picture column 99. Mirroring leaves the rows alone.
              return std::pair{f.mirror ? src.right - 1 - sx : src.left + sx, src.top + y / scale};
            }),
        0)
        << f.name;
  }
}

// A 7 x 5 picture has 4 x 3 chroma samples, and the seventh column has no partner in a format that
// stores pixels in pairs. Losing the last column or row would show up as mismatches.
TEST_P(DrawModeTest, OddSizedPicturesAreShownWhole) {
  const TestPicture p = TestPicture::Random(7, 5, 22);
  OffscreenWindow window(0, 0, 7, 5);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(7, 5);
  ASSERT_EQ(Draw(draw, p), 0);
  EXPECT_EQ(Mismatches(window.lastPicture(), Reference(p, mode()),
                       [](int x, int y) {
                         return std::pair{x, y};
                       }),
            0);
}

TEST_P(DrawModeTest, PlayRectangleIsValidOnlyInsideThePicture) {
  const TestPicture p = TestPicture::Random(kWidth, kHeight, 23);
  const QImage reference = Reference(p, mode());
  struct Case {
    RECT rect;
    bool valid;
  };
  // Right and bottom are exclusive, so kWidth and kHeight themselves are still inside. One more, a
  // negative edge, an empty width and swapped edges are not.
  const Case cases[] = {{{10, 10, 100, 80}, true},
                        {{10, 10, kWidth, 80}, true},
                        {{0, 200, 50, kHeight}, true},
                        {{10, 10, kWidth + 1, 80}, false},
                        {{10, 10, 100, kHeight + 1}, false},
                        {{100, 10, 100, 80}, false},
                        {{-1, 0, 50, 50}, false},
                        {{60, 50, 40, 80}, false}};
  OffscreenWindow window(0, 0, kWidth, kHeight);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(kWidth, kHeight);
  auto shows_whole = [&] {
    return Mismatches(window.lastPicture(), reference, [](int x, int y) {
             return std::pair{x, y};
           }) == 0;
  };
  for (const Case& c : cases) {
    draw.SetPlayRect(&c.rect);
    ASSERT_EQ(Draw(draw, p), 0);
    // One object goes through the cases in order, so the first invalid rectangle follows a valid
    // one. Showing the whole picture there proves that an invalid rectangle replaces the earlier
    // one instead of leaving it in force.
    EXPECT_EQ(shows_whole(), !c.valid)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
  draw.SetPlayRect(nullptr);
  Draw(draw, p);
  EXPECT_TRUE(shows_whole());
}

// Rows of the presented picture holding bright pixels within columns [x0, x1).
std::vector<int> TextRows(const QImage& shown, int x0, int x1) {
  std::vector<int> rows;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = x0; x < x1; ++x) {
      // Green is bright in both white and green text, so one test serves both colours, while the
      // luma 16 background stays far below the limit.
      if (qGreen(shown.pixel(x, y)) > 128) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

TEST_P(DrawModeTest, OsdLinesLandAtTheirCoordinates) {
  OffscreenWindow window(0, 0, kWidth, kHeight);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(kWidth, kHeight);
  // From the bottom: y = 20 puts the first line at 268, the second one line
  // lower (mostly below the picture); y = 60 puts both inside.
  draw.SetOSDText(2, "HH\nHH", 30, 60, 1, MakeColorRef(255, 255, 255));
  draw.SetOSDText(3, "HH\nHH", 150, 20, 1, MakeColorRef(255, 255, 255));
  draw.SetOSDText(0, "H", 250, 10, 0, MakeColorRef(0, 255, 0));
  ASSERT_EQ(Draw(draw, TestPicture::Flat(kWidth, kHeight, 16, 128, 128)), 0);

  // The row limits below rest on the text being drawn in the application font at 16 pixels; if the
  // drawing code changes its font, this must follow.
  QFont font = QGuiApplication::font();
  font.setPixelSize(16);
  const int line = QFontMetrics(font).height();
  const QImage shown = window.lastPicture();

  auto any_between = [](const std::vector<int>& rows, int from, int to) {
    return std::any_of(rows.begin(), rows.end(), [&](int r) { return r >= from && r < to; });
  };
  const std::vector<int> inside = TextRows(shown, 30, 120);
  ASSERT_FALSE(inside.empty());
  // A y of 60 from the bottom puts the top of the text at 288 - 60 = 228.
  EXPECT_GE(inside.front(), 228);
  EXPECT_LT(inside.back(), 228 + 2 * line);
  // Text in both line boxes shows that the newline broke the text into two lines.
  EXPECT_TRUE(any_between(inside, 228, 228 + line));
  EXPECT_TRUE(any_between(inside, 228 + line, 228 + 2 * line));

  const std::vector<int> low = TextRows(shown, 150, 240);
  ASSERT_FALSE(low.empty());
  EXPECT_GE(low.front(), 268);
  // The second line starts below 268 and may be cut off by the picture's edge, so only the first
  // is required.
  EXPECT_TRUE(any_between(low, 268, 268 + line));

  const std::vector<int> top = TextRows(shown, 250, 300);
  ASSERT_FALSE(top.empty());
  EXPECT_GE(top.front(), 10);
  EXPECT_LT(top.back(), 10 + line);
  // Text starts at its x, so nothing may appear left of the smallest one, 30.
  EXPECT_TRUE(TextRows(shown, 0, 30).empty());
}

// A recorder's full-size picture shown in cells from a third of its size to
// twice it: the OSD line keeps its place in the picture and one height on
// screen, that of the text drawn 1:1.
TEST_P(DrawModeTest, OsdTextHasOneSizeOnScreenInAnyCell) {
  constexpr int kPictureWidth = 704, kPictureHeight = 576;
  constexpr int kX = 60, kY = 70;
  // Each size gets its own window and CDirectDraw, so nothing carries over from one cell to the
  // next.
  auto text_rows = [&](int window_width, int window_height) {
    OffscreenWindow window(0, 0, window_width, window_height);
    CDirectDraw draw;
    draw.SetHwnd(&window);
    draw.InitDraw(kPictureWidth, kPictureHeight);
    draw.SetOSDText(0, "HH", kX, kY, 0, MakeColorRef(0, 255, 0));
    EXPECT_EQ(Draw(draw, TestPicture::Flat(kPictureWidth, kPictureHeight, 16, 128, 128)), 0);
    return TextRows(window.lastPicture(), 0, window_width);
  };
  const std::vector<int> full = text_rows(kPictureWidth, kPictureHeight);
  ASSERT_FALSE(full.empty());
  // Height of the capitals in rows, counted from the first bright row to the last.
  const int full_height = full.back() - full.front() + 1;
  EXPECT_GE(full_height, 9);  // the capital of a 16-pixel font
  for (const QSize cell : {QSize(234, 192), QSize(290, 237), QSize(1408, 1152)}) {
    const std::vector<int> rows = text_rows(cell.width(), cell.height());
    ASSERT_FALSE(rows.empty()) << cell.width();
    EXPECT_NEAR(rows.back() - rows.front() + 1, full_height, 1) << cell.width();
    // The top of the line box follows the picture; the capital starts a
    // few pixels below it.
    const int box_top = kY * cell.height() / kPictureHeight;
    EXPECT_GE(rows.front(), box_top) << cell.width();
    // full.front() - kY is the gap between the line box and the capital at 1:1. The text keeps its
    // size on screen, so the gap stays the same in any cell, with 2 pixels allowed for rounding.
    // In the 234 x 192 cell the box starts at 70 * 192 / 576 = 23.
    EXPECT_LT(rows.front(), box_top + full.front() - kY + 2) << cell.width();
  }
}

TEST_P(DrawModeTest, OsdSlotsOutsideZeroToFiveAndEmptyTextsShowNothing) {
  OffscreenWindow window(0, 0, kWidth, kHeight);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(kWidth, kHeight);
  draw.SetOSDText(6, "HHHH", 10, 10, 0, MakeColorRef(255, 255, 255));
  draw.SetOSDText(-1, "HHHH", 10, 10, 0, MakeColorRef(255, 255, 255));
  draw.SetOSDText(4, "HHHH", 10, 10, 0, MakeColorRef(255, 255, 255));
  // Slot 4 held a text until this call, so an empty one must remove the line and not merely be
  // ignored.
  draw.SetOSDText(4, "", 10, 10, 0, MakeColorRef(255, 255, 255));
  ASSERT_EQ(Draw(draw, TestPicture::Flat(kWidth, kHeight, 16, 128, 128)), 0);
  EXPECT_TRUE(TextRows(window.lastPicture(), 0, kWidth).empty());
}

// What the callback was given. The plain fields hold no value until the first call, so a test must
// check calls before it reads them.
struct CallbackLog {
  std::atomic<int> calls{0};
  int index, width, height, window_width, window_height, mirror;
  unsigned ts_low, ts_high;
};

int RecordAndPaint(int index, HDC dc, int width, int height, unsigned ts_low, unsigned ts_high,
                   int window_width, int window_height, int mirror, void* user) {
  auto* log = static_cast<CallbackLog*>(user);
  log->index = index;
  log->width = width;
  log->height = height;
  log->ts_low = ts_low;
  log->ts_high = ts_high;
  log->window_width = window_width;
  log->window_height = window_height;
  log->mirror = mirror;
  dc->painter().fillRect(0, 0, 10, 10, QColor(255, 0, 0));
  // Counted last, so a count of 1 means the fields above have been filled in.
  ++log->calls;
  return 0;
}

TEST_P(DrawModeTest, DisplayCallbackRunsInEveryModeAndDrawsOverThePicture) {
  // Twice the picture's size, so that a mix-up of picture size and window size shows in the log,
  // and the painted square shows whether it was stretched along with the picture.
  OffscreenWindow window(0, 0, 2 * kWidth, 2 * kHeight);
  CDirectDraw draw;
  CallbackLog log;
  draw.SetHwnd(&window);
  draw.SetIndex(3);
  draw.SetDisplayCallBack(&log, RecordAndPaint);
  // The callback and the index are given before this call and must survive it.
  draw.InitDraw(kWidth, kHeight);
  ASSERT_EQ(Draw(draw, TestPicture::Flat(kWidth, kHeight, 16, 128, 128), 0x11, 0x22), 0);

  const QImage shown = window.lastPicture();
  ASSERT_EQ(log.calls, 1);
  EXPECT_EQ(log.index, 3);
  EXPECT_EQ(log.width, kWidth);
  EXPECT_EQ(log.height, kHeight);
  EXPECT_EQ(log.ts_low, 0x11u);
  EXPECT_EQ(log.ts_high, 0x22u);
  // GDI and RGB565 windows give the window rectangle, borders included; the
  // YUV modes draw over the client area and give its size.
  const int border = mode() >= 2 ? 2 : 0;
  EXPECT_EQ(log.window_width, 2 * kWidth + border);
  EXPECT_EQ(log.window_height, 2 * kHeight + border);
  EXPECT_EQ(log.mirror, 0);
  EXPECT_EQ(shown.pixel(19, 19), qRgb(255, 0, 0));  // 10 x 10 picture pixels, stretched twice
  EXPECT_EQ(shown.pixel(20, 20), qRgb(0, 0, 0));
}

TEST_P(DrawModeTest, PictureSettingsApplyFromTheNextPicture) {
  const TestPicture p = TestPicture::Random(64, 48, 24);
  OffscreenWindow window(0, 0, 64, 48);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(64, 48);
  Draw(draw, p);
  EXPECT_EQ(Mismatches(window.lastPicture(), Reference(p, mode()),
                       [](int x, int y) {
                         return std::pair{x, y};
                       }),
            0);
  // The same samples are drawn again, so the change on screen can come only from this setting.
  draw.SetParam(0, 0, 255, 0);
  Draw(draw, p);
  const QImage shown = window.lastPicture();
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_GE(qGreen(shown.pixel(x, y)), 240) << x << "," << y;
  }
}

// The names stand in the order of the modes, and the parameter is the index, so a new mode needs a
// name here as well. Test names may hold only letters, digits and underscores and must differ from
// each other.
std::string ModeName(const testing::TestParamInfo<int>& info) {
  const char* names[] = {"Yv12", "Uyvy", "Rgb565", "Gdi"};
  return names[info.param];
}

// Lines given one place, from the top and from the bottom, in a small cell:
// the first keeps the place, the second moves one line away from its edge.
TEST_P(DrawModeTest, OsdLinesAtOnePlaceDoNotOverprint) {
  constexpr int kPictureWidth = 704, kPictureHeight = 576;
  constexpr int kCellWidth = 290, kCellHeight = 237;
  OffscreenWindow window(0, 0, kCellWidth, kCellHeight);
  CDirectDraw draw;
  draw.SetHwnd(&window);
  draw.InitDraw(kPictureWidth, kPictureHeight);
  const COLORREF green = MakeColorRef(0, 255, 0);
  draw.SetOSDText(0, "HH", 60, 70, 0, green);
  draw.SetOSDText(1, "HH", 60, 70, 0, green);
  draw.SetOSDText(2, "HH", 400, 100, 1, green);
  draw.SetOSDText(3, "HH", 400, 100, 1, green);
  ASSERT_EQ(Draw(draw, TestPicture::Flat(kPictureWidth, kPictureHeight, 16, 128, 128)), 0);

  QFont font = QGuiApplication::font();
  font.setPixelSize(16);
  const int line = QFontMetrics(font).height();
  // Runs of consecutive text rows: one per line drawn.
  auto runs = [](const std::vector<int>& rows) {
    // A row starts a run when the row above it is not in the list: 5, 6, 7, 20, 21 gives 5 and 20.
    // An H has bright pixels along its whole height, so one line of text does not split into
    // several runs.
    std::vector<int> starts;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i == 0 || rows[i] != rows[i - 1] + 1) starts.push_back(rows[i]);
    }
    return starts;
  };
  const QImage shown = window.lastPicture();
  // In the cell x = 60 lands near column 24 and x = 400 near column 164, so splitting at 145 keeps
  // the two pairs apart.
  const std::vector<int> top = runs(TextRows(shown, 0, kCellWidth / 2));
  // Lines printed over each other would give a single run.
  ASSERT_EQ(top.size(), 2u);
  EXPECT_GE(top[0], 70 * kCellHeight / kPictureHeight);
  EXPECT_NEAR(top[1] - top[0], line, 1);
  const std::vector<int> bottom = runs(TextRows(shown, kCellWidth / 2, kCellWidth));
  ASSERT_EQ(bottom.size(), 2u);
  // From the bottom the lower run is the line set first, which keeps its place at (576 - 100) *
  // 237 / 576 = 195. The second has moved up, so it comes first in the list.
  EXPECT_GE(bottom[1], (kPictureHeight - 100) * kCellHeight / kPictureHeight);
  EXPECT_NEAR(bottom[1] - bottom[0], line, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawModeTest, testing::Values(0, 1, 2, 3), ModeName);

// Called while the drawer thread draws, with the counter as user data; the counter is atomic
// because it is shared between threads.
int CountCalls(int, HDC, int, int, unsigned, unsigned, int, int, int, void* user) {
  ++*static_cast<std::atomic<int>*>(user);
  return 0;
}

// Set-up, release, window changes and settings from other threads while a
// picture is drawn: the sanitizers catch any overlap on the buffers.
TEST(DirectDrawTest, SetUpAndReleaseNeverOverlapDrawing) {
  for (int mode : {0, 3}) {
    ScopedCaps caps(CapsForMode(mode));
    // The windows are declared before the CDirectDraw that points to them, so they are destroyed
    // after it.
    OffscreenWindow first(0, 0, 200, 150), second(10, 10, 120, 90);
    CDirectDraw draw;
    draw.SetHwnd(&first);
    draw.InitDraw(kWidth, kHeight);
    const TestPicture p = TestPicture::Random(kWidth, kHeight, 25);
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    // The result is not checked, because after a FreeDraw in mode 0 the draws fail until the next
    // InitDraw.
    std::thread drawer([&] {
      while (!done) Draw(draw, p);
    });
    std::thread settings([&] {
      for (int i = 0; !done; ++i) {
        // The right edge reaches 149 at most and the bottom is 100, so the rectangle is valid in
        // both picture sizes used below, 352 x 288 and 176 x 144.
        const RECT r{i % 50, 0, 100 + i % 50, 100};
        draw.SetPlayRect(&r);
        draw.SetOSDText(i % 6, i % 2 ? "x" : "", 5, 5, i % 2, 0xFFFFFF);
        // Switches the callback on and off, so that a picture may be under way when it changes.
        draw.SetDisplayCallBack(&calls, i % 2 ? CountCalls : nullptr);
      }
    });
    for (int i = 0; i < 60; ++i) {
      // The size changes on each pass, so the set-up cannot simply keep its buffers. The planes of
      // p were made for the larger size and so cover the smaller one too.
      draw.InitDraw(i % 2 ? kWidth : 176, i % 2 ? kHeight : 144);
      draw.SetHwnd(i % 3 ? &first : &second);
      draw.AdjustedWnd();
      if (i % 5 == 0) draw.FreeDraw();
    }
    // Ends both loops. The threads hold references to draw, p and the counters, so both must be
    // joined before these go out of scope.
    done = true;
    drawer.join();
    settings.join();
    SUCCEED();
  }
}

}  // namespace
