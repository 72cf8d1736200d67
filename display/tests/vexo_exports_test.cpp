// The library as its callers see it: the exported names and the results of
// the exports, through the shared library itself.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/vexo.h"
#include "platform/window/offscreen_window.h"

namespace {

// Takes the text after the last space of each nm line as the name, so "0000 T foo" yields "foo".
// If the pipe can't be opened or nm prints nothing to stdout, the set comes back empty and the
// comparison in the caller fails.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only " + library;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (fgets(line, sizeof(line), pipe)) {
    std::string text(line);
    // fgets keeps the line end, which would otherwise become part of the name.
    text.erase(text.find_last_not_of("\r\n") + 1);
    names.insert(text.substr(text.find_last_of(' ') + 1));
  }
  pclose(pipe);
  return names;
}

// Compares whole sets, so an additional export fails the test just as a missing one does.
TEST(VexoExportsTest, ExportsExactlyTheInterface) {
  const std::set<std::string> expected = {
      "_VEXO_Initialize",    "_VEXO_UnInitialize",    "_VEXO_DWOpenDraw",
      "_VEXO_DWCloseDraw",   "_VEXO_DWSetDisplayCB",  "_VEXO_DWSetHwnd",
      "_VEXO_DWInitDraw",    "_VEXO_DWFreeDraw",      "_VEXO_DWAdjustedWnd",
      "_VEXO_DWDrawYUV420",  "_VEXO_DWSetOSDText",    "_VEXO_DWSetParam",
      "_VEXO_DWSetPlayRect", "_VEXO_DWSetIndex",      "_VEXO_DWSetMirrorMode",
      "_VEXO_WVOpenWave",    "_VEXO_WVSetWaveFormat", "_VEXO_WVSetWriteWaveCB",
      "_VEXO_WVPlayWave",    "_VEXO_WVStopWave",      "_VEXO_WVPauseWave",
      "_VEXO_WVSetVolume",   "_VEXO_WVCloseWave",     "_VEXO_yv12_to_rgb24_c"};
  // A set merges duplicates, so a name listed twice above would show up here as a smaller count.
  ASSERT_EQ(expected.size(), 24u);
  EXPECT_EQ(DefinedDynamicSymbols(std::string(TARNVIEW_BIN_DIR) + "/libvexo.so"), expected);
}

// The second call in a row has no matching initialize and still has to answer 1.
TEST(VexoExportsTest, UnInitializeAnswersOne) {
  EXPECT_EQ(_VEXO_Initialize(), 0);
  EXPECT_EQ(_VEXO_UnInitialize(), 1);
  EXPECT_EQ(_VEXO_UnInitialize(), 1);
}

// Covers the 13 drawing and 8 wave exports. Their other arguments are a mix of plausible values
// and nulls; the result has to be 1 in either case.
TEST(VexoExportsTest, NullHandlesAnswerOneAndDoNothing) {
  RECT r{0, 0, 1, 1};
  WAVEFORMATEX f{};
  const std::vector<int> results = {
      _VEXO_DWOpenDraw(nullptr),
      _VEXO_DWCloseDraw(nullptr),
      _VEXO_DWSetDisplayCB(nullptr, nullptr, nullptr),
      _VEXO_DWSetHwnd(nullptr, nullptr),
      _VEXO_DWInitDraw(nullptr, 40, 30),
      _VEXO_DWFreeDraw(nullptr),
      _VEXO_DWAdjustedWnd(nullptr),
      _VEXO_DWDrawYUV420(nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0),
      _VEXO_DWSetOSDText(nullptr, 0, "x", 0, 0, 0, 0),
      _VEXO_DWSetParam(nullptr, 0, 0, 0, 0),
      _VEXO_DWSetPlayRect(nullptr, &r),
      _VEXO_DWSetIndex(nullptr, 1),
      _VEXO_DWSetMirrorMode(nullptr, 1),
      _VEXO_WVOpenWave(nullptr),
      _VEXO_WVSetWaveFormat(nullptr, &f, 1280),
      _VEXO_WVSetWriteWaveCB(nullptr, nullptr, nullptr),
      _VEXO_WVPlayWave(nullptr),
      _VEXO_WVStopWave(nullptr),
      _VEXO_WVPauseWave(nullptr, 1),
      _VEXO_WVSetVolume(nullptr, 50),
      _VEXO_WVCloseWave(nullptr),
  };
  EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](int r) { return r == 1; }));
}

// Walks one drawing object through its life. The result of a draw depends on the stage: -1 before
// a window and size are set, 0 once initialised, and -9 after the free. The object is closed while
// the window it was given still exists.
TEST(VexoExportsTest, DrawingObjectThroughTheExports) {
  CDirectDraw* draw = nullptr;
  ASSERT_EQ(_VEXO_DWOpenDraw(&draw), 0);
  ASSERT_NE(draw, nullptr);
  // A 64x48 picture has 32x24 chroma samples. One buffer serves as both chroma planes because they
  // hold the same value.
  std::vector<uint8_t> y(64 * 48, 128), uv(32 * 24, 128);
  EXPECT_EQ(_VEXO_DWDrawYUV420(draw, y.data(), 64, uv.data(), uv.data(), 32, 0, 0, 0), -1);

  OffscreenWindow window(0, 0, 64, 48);
  EXPECT_EQ(_VEXO_DWSetHwnd(draw, &window), 0);
  EXPECT_EQ(_VEXO_DWSetIndex(draw, 2), 0);
  EXPECT_EQ(_VEXO_DWInitDraw(draw, 64, 48), 0);
  EXPECT_EQ(_VEXO_DWSetOSDText(draw, 6, "ignored", 0, 0, 0, 0xFFFFFF), 0);
  EXPECT_EQ(_VEXO_DWSetParam(draw, 0, 0, 0, 0), 0);
  EXPECT_EQ(_VEXO_DWSetMirrorMode(draw, 0), 0);
  EXPECT_EQ(_VEXO_DWAdjustedWnd(draw), 0);
  EXPECT_EQ(_VEXO_DWDrawYUV420(draw, y.data(), 64, uv.data(), uv.data(), 32, 0, 0, 0), 0);
  // Chroma 128 is neutral, so the pixel is grey. Luma 128 expands from the video range to (128 -
  // 16) * 255 / 219, about 130.
  EXPECT_EQ(window.lastPicture().pixel(10, 10), qRgb(130, 130, 130));

  EXPECT_EQ(_VEXO_DWFreeDraw(draw), 0);
  EXPECT_EQ(_VEXO_DWDrawYUV420(draw, y.data(), 64, uv.data(), uv.data(), 32, 0, 0, 0), -9);
  EXPECT_EQ(_VEXO_DWCloseDraw(draw), 0);
}

// Counts the refills and the buffer size asked for; writes silence.
struct Refills {
  // Atomic because the player refills from another thread while the test reads the counters.
  std::atomic<int> calls{0};
  std::atomic<int> size{0};
};

int CountRefill(void* buffer, int size, void* user) {
  auto* refills = static_cast<Refills*>(user);
  // Stored before the call is counted, so a test that has seen the count rise also sees the size.
  refills->size = size;
  ++refills->calls;
  std::memset(buffer, 0, static_cast<size_t>(size));
  return size;
}

// True once done() holds; false after a minute (a guard against a hang).
bool WaitFor(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Each call reaches the player: the format's buffer size and the callback
// are used once it plays, a pause holds the refills (one under way may
// finish), and a stop ends them.
TEST(VexoExportsTest, WavePlayerThroughTheExports) {
  CWaveOut* wave = nullptr;
  ASSERT_EQ(_VEXO_WVOpenWave(&wave), 0);
  ASSERT_NE(wave, nullptr);
  Refills refills;
  // Mono, 16 bits at 8000 Hz: 2 bytes a block and 16000 bytes a second. A buffer of 1280 bytes
  // thus lasts 80 ms.
  WAVEFORMATEX f{1, 1, 8000, 16000, 2, 16, 0};
  EXPECT_EQ(_VEXO_WVSetWaveFormat(wave, &f, 1280), 0);
  EXPECT_EQ(_VEXO_WVSetWriteWaveCB(wave, &refills, &CountRefill), 0);
  EXPECT_EQ(_VEXO_WVSetVolume(wave, 40), 0);
  EXPECT_EQ(_VEXO_WVPlayWave(wave), 0);
  // Playing again while already playing also answers 0 through the export, although CWaveOut::Play
  // itself tells the two cases apart with 1 and 0.
  EXPECT_EQ(_VEXO_WVPlayWave(wave), 0);
  EXPECT_TRUE(WaitFor([&] { return refills.calls >= 2; }));
  EXPECT_EQ(refills.size, 1280);

  EXPECT_EQ(_VEXO_WVPauseWave(wave, 1), 0);
  // Read after the pause call returns, so at most the refill under way can still add one. The 200
  // ms wait is longer than two 80 ms buffers, enough for a player that ignored the pause to exceed
  // that.
  const int paused = refills.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(refills.calls, paused + 1) << "paused";
  EXPECT_EQ(_VEXO_WVPauseWave(wave, 0), 0);
  const int resumed = refills.calls;
  // Asks for at least two more refills, since a single one could be a leftover from before the
  // pause.
  EXPECT_TRUE(WaitFor([&] { return refills.calls > resumed + 1; }));

  EXPECT_EQ(_VEXO_WVStopWave(wave), 0);
  // Unlike the pause, no allowance is made here: once the stop has returned, not even a refill
  // under way may still be counted. The callback writes to a local of this test, so a late one
  // would touch a dead object.
  const int stopped = refills.calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(refills.calls, stopped) << "no refill after a stop";
  EXPECT_EQ(_VEXO_WVCloseWave(wave), 0);
}

// The top luma row is black (16) and the bottom one white (235), with a single neutral chroma
// sample for the 2x2 block. With -2 as the last argument the white row comes out first, as 254,
// followed by the black row as 0.
TEST(VexoExportsTest, ConversionExportWritesBottomUpRows) {
  std::vector<uint8_t> y = {16, 16, 235, 235}, u = {128}, v = {128};
  // Prefilled with a value that isn't expected in the result, so a byte left unwritten shows.
  std::vector<uint8_t> out(2 * 2 * 3, 0xEE);
  EXPECT_EQ(_VEXO_yv12_to_rgb24_c(out.data(), 2, y.data(), u.data(), v.data(), 2, 1, 2, -2), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{254, 254, 254, 254, 254, 254, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
