// Colour conversion (the automatic path, which is AVX2 where the processor has
// it, and the SSE2 and scalar paths) against libswscale, a D1 picture scaled
// and converted into each cell size of the video page ("ns_per_px": per
// output pixel), and one whole picture drawn into a window in a YV12 surface
// mode and in GDI mode.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <random>
#include <vector>

#include "display/soft_display.h"
#include "display/stretch_blit.h"
#include "display/vexo.h"
#include "display/yuv_convert.h"
#include "platform/window/offscreen_window.h"

namespace {

struct Frame {
  int width, height;
  std::vector<uint8_t> y, u, v;
  Frame(int w, int h) : width(w), height(h), y(w * h), u(w / 2 * h / 2), v(u.size()) {
    std::mt19937 rng(1);
    for (auto* plane : {&y, &u, &v}) {
      for (auto& b : *plane) b = static_cast<uint8_t>(rng());
    }
  }
};

void Yv12ToRgb24Bench(benchmark::State& state, vexo::ConvertPath path) {
  const Frame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<uint8_t> out(static_cast<size_t>(f.width) * f.height * 3);
  const vexo::Yv12Picture picture{f.y.data(),  f.u.data(), f.v.data(), f.width,
                                  f.width / 2, f.width,    f.height};
  for (auto _ : state) {
    vexo::Yv12ToBgr24(picture, out.data(), f.width * 3, false, path);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Yv12ToRgb24(benchmark::State& state) { Yv12ToRgb24Bench(state, vexo::ConvertPath::kAuto); }
void BM_Yv12ToRgb24Sse2(benchmark::State& state) {
  Yv12ToRgb24Bench(state, vexo::ConvertPath::kSse2);
}
void BM_Yv12ToRgb24Scalar(benchmark::State& state) {
  Yv12ToRgb24Bench(state, vexo::ConvertPath::kScalar);
}

void BM_SwscaleYuv420pToBgr24(benchmark::State& state) {
  const Frame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<uint8_t> out(static_cast<size_t>(f.width) * f.height * 3);
  SwsContext* context = sws_getContext(f.width, f.height, AV_PIX_FMT_YUV420P, f.width, f.height,
                                       AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const uint8_t* src[] = {f.y.data(), f.u.data(), f.v.data()};
  const int src_stride[] = {f.width, f.width / 2, f.width / 2};
  uint8_t* dst[] = {out.data()};
  const int dst_stride[] = {f.width * 3};
  for (auto _ : state) {
    sws_scale(context, src, src_stride, 0, f.height, dst, dst_stride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(context);
  state.SetItemsProcessed(state.iterations());
}

// Arguments: cell width and height; the picture is D1 (704 x 576).
void BM_StretchYv12(benchmark::State& state) {
  const Frame f(704, 576);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const vexo::Yv12Picture picture{f.y.data(),  f.u.data(), f.v.data(), f.width,
                                  f.width / 2, f.width,    f.height};
  QImage cell(width, height, QImage::Format_RGB32);
  vexo::Yv12Stretch stretch;
  for (auto _ : state) {
    stretch.Draw(picture, RECT{0, 0, f.width, f.height}, &cell, RECT{0, 0, width, height}, false);
    benchmark::DoNotOptimize(cell.constBits());
  }
  state.counters["ns_per_px"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * width * height * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: picture width and height, window width and height.
void DrawBench(benchmark::State& state, const vexo::DisplayCaps& caps) {
  vexo::CSoftDisplay::SetDeviceCaps(caps);
  const Frame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  OffscreenWindow window(0, 0, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  CDirectDraw* draw = nullptr;
  _VEXO_DWOpenDraw(&draw);
  _VEXO_DWSetHwnd(draw, &window);
  _VEXO_DWInitDraw(draw, f.width, f.height);
  for (auto _ : state) {
    benchmark::DoNotOptimize(_VEXO_DWDrawYUV420(draw, f.y.data(), f.width, f.u.data(), f.v.data(),
                                                f.width / 2, 0, 0, 0));
  }
  _VEXO_DWCloseDraw(draw);
  vexo::CSoftDisplay::SetDeviceCaps(vexo::DisplayCaps{});
  state.SetItemsProcessed(state.iterations());
}

void BM_DrawYUV420Mode0(benchmark::State& state) { DrawBench(state, vexo::DisplayCaps{}); }

void BM_DrawYUV420Gdi(benchmark::State& state) {
  vexo::DisplayCaps caps;
  caps.blt = caps.blt_fourcc = false;
  DrawBench(state, caps);
}

}  // namespace

BENCHMARK(BM_Yv12ToRgb24)->Args({704, 576})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Yv12ToRgb24Sse2)->Args({704, 576})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Yv12ToRgb24Scalar)->Args({704, 576})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwscaleYuv420pToBgr24)
    ->Args({704, 576})
    ->Args({1280, 720})
    ->Unit(benchmark::kMicrosecond);
// The picture views of the video page's cells (fill mode): 4 and 9 cells of
// a 1280 x 720 window, 4 and 9 cells of a 1920 x 1080 screen in full screen;
// then 1:1 and the exact half of a D1 picture.
constexpr int kCells[][2] = {{440, 226}, {290, 148}, {954, 530},
                             {634, 352}, {704, 576}, {352, 288}};
void Cells(benchmark::internal::Benchmark* b) {
  for (const auto& cell : kCells) b->Args({cell[0], cell[1]});
}
// Same size, then a D1 picture into each cell.
void PicturesIntoCells(benchmark::internal::Benchmark* b) {
  b->Args({1280, 720, 1280, 720});
  for (const auto& cell : kCells) b->Args({704, 576, cell[0], cell[1]});
}
// Then a small cell, one narrower but taller than the picture, and the
// picture doubled.
BENCHMARK(BM_StretchYv12)
    ->Apply(Cells)
    ->Args({100, 80})
    ->Args({300, 700})
    ->Args({1408, 1152})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawYUV420Mode0)->Apply(PicturesIntoCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawYUV420Gdi)
    ->Args({1280, 720, 1280, 720})
    ->Args({704, 576, 352, 288})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
