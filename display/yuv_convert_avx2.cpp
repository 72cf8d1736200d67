// Built with -mavx2; called only when the processor has AVX2.
#include "display/yuv_convert_avx2.h"

#include <immintrin.h>

#include <algorithm>

#include "display/yuv_kernel.h"

namespace vexo {
namespace {

// 256-bit operations: each 128-bit lane does what the SSE2 kernel does, lane 0
// for pixels 0-15 and lane 1 for pixels 16-31.
struct Avx2 {
  using V = __m256i;
  static constexpr int kPixels = 32;
  static V Zero() { return _mm256_setzero_si256(); }
  static V Set16(int value) { return _mm256_set1_epi16(static_cast<int16_t>(value)); }
  static V Set8(int value) { return _mm256_set1_epi8(static_cast<char>(value)); }
  static V LoadLuma(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static V LoadChroma(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  // The even bytes of 64, as LoadLuma gives 32: packing works within lanes,
  // so the quarters are put back in order.
  static V LoadEvenLuma(const uint8_t* p) {
    const V low = Set16(0xFF);
    return _mm256_permute4x64_epi64(PackUs16(And(LoadLuma(p), low), And(LoadLuma(p + 32), low)),
                                    0xD8);
  }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  template <int N>
  static V Shl16(V a) {
    return _mm256_slli_epi16(a, N);
  }
  template <int N>
  static V Shr16(V a) {
    return _mm256_srli_epi16(a, N);
  }
  static V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V AvgU16(V a, V b) { return _mm256_avg_epu16(a, b); }
  static V PackUs16(V a, V b) { return _mm256_packus_epi16(a, b); }
  static V Lo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  static V Hi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  static V Lo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  static V Hi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  static V Lo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static V Hi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
  static V Hi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
  static V LowLane64(V a) { return _mm256_unpacklo_epi64(a, Zero()); }
  template <int N>
  static V ShlBytes(V a) {
    return _mm256_bslli_epi128(a, N);
  }
  template <int N>
  static V ShrBytes(V a) {
    return _mm256_bsrli_epi128(a, N);
  }
  // Lane 0 holds the first 16 pixels' pieces, lane 1 the next 16's.
  static void Store3(uint8_t* dst, V a, V b, V c) {
    Store(dst, _mm256_permute2x128_si256(a, b, 0x20));
    Store(dst + 32, _mm256_blend_epi32(c, a, 0xF0));
    Store(dst + 64, _mm256_permute2x128_si256(b, c, 0x31));
  }
  static void Store4(uint8_t* dst, V a, V b, V c, V d) {
    Store(dst, _mm256_permute2x128_si256(a, b, 0x20));
    Store(dst + 32, _mm256_permute2x128_si256(c, d, 0x20));
    Store(dst + 64, _mm256_permute2x128_si256(a, b, 0x31));
    Store(dst + 96, _mm256_permute2x128_si256(c, d, 0x31));
  }
  static void Store(uint8_t* dst, V a) { _mm256_storeu_si256(reinterpret_cast<V*>(dst), a); }
};

static_assert(Avx2::kPixels == kByteShuffleStep, "a step of shuffles feeds one step of the kernel");

// The bytes of one step of shuffles out of each row (the chroma rows share
// theirs), a block in each lane. kWindows, unless 0, is shuffles.windows
// known at compile time.
template <int kWindows, int kRows>
void Pick(const uint8_t* const (&rows)[kRows], const Shuffles& shuffles, int step,
          __m256i (&picked)[kRows]) {
  const int windows = kWindows != 0 ? kWindows : shuffles.windows;
  const int* start = shuffles.starts.data() + 2 * step * windows;
  const auto* mask = reinterpret_cast<const __m256i*>(shuffles.masks.data()) + step * windows;
  for (__m256i& bytes : picked) bytes = _mm256_setzero_si256();
  for (int window = 0; window < windows; ++window, start += 2) {
    const __m256i shuffle = _mm256_loadu_si256(mask + window);
    for (int i = 0; i < kRows; ++i) {
      const __m256i runs =
          _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rows[i] + start[1]),
                              reinterpret_cast<const __m128i*>(rows[i] + start[0]));
      picked[i] = _mm256_or_si256(picked[i], _mm256_shuffle_epi8(runs, shuffle));
    }
  }
}

template <int kLumaWindows, int kChromaWindows>
int PickedRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, const Shuffles& luma,
              const Shuffles& chroma, uint8_t* dst) {
  const uint8_t* const luma_rows[] = {y};
  const uint8_t* const chroma_rows[] = {u, v};
  auto load = [&](int, int step) {
    __m256i picked_y[1], picked_uv[2];
    Pick<kLumaWindows>(luma_rows, luma, step, picked_y);
    Pick<kChromaWindows>(chroma_rows, chroma, step, picked_uv);
    return OwnSamples<Avx2>{picked_y[0], picked_uv[0], picked_uv[1]};
  };
  return RowOwnChromaToRgb32<Avx2>(load, dst, luma.count);
}

// kWindows is words.windows known at compile time.
template <int kWindows>
int PickWords(const uint32_t* row, const Shuffles& words, uint32_t* dst) {
  const int count = words.count;
  const int* start = words.starts.data();
  const uint8_t* mask = words.masks.data();
  for (int k = 0; k * kWordShuffleStep < count; ++k) {
    __m256 picked = _mm256_setzero_ps();
    for (int window = 0; window < kWindows; ++window, ++start, mask += kWordShuffleStep) {
      // 0x80 widens to a negative place, whose sign keeps what is picked.
      const __m256i places =
          _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)));
      const __m256i run = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + *start));
      picked = _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(run, places)),
                                picked, _mm256_castsi256_ps(places));
    }
    Avx2::Store(
        reinterpret_cast<uint8_t*>(dst + std::min(k * kWordShuffleStep, count - kWordShuffleStep)),
        _mm256_castps_si256(picked));
  }
  return count;
}

}  // namespace

int RowPairToBgr24Avx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width) {
  return RowPair<Avx2, 3>(y0, y1, u, v, dst0, dst1, width);
}

int RowPairToRgb32Avx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width) {
  return RowPair<Avx2, 4>(y0, y1, u, v, dst0, dst1, width);
}

int RowToRgb32Avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  return Row<Avx2>(y, u, v, dst, width);
}

int RowHalvedToRgb32Avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                         int width) {
  return RowHalvedToRgb32<Avx2>(y, u, v, dst, width);
}

int RowPickedToRgb32Avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, const Shuffles& luma,
                         const Shuffles& chroma, uint8_t* dst) {
  // The window counts of the usual scales (shrunk to no less than a half, to
  // no less than a third) are unrolled: the loads of a step then issue at
  // once, clearly faster than a loop over them.
  using Row = int (*)(const uint8_t*, const uint8_t*, const uint8_t*, const Shuffles&,
                      const Shuffles&, uint8_t*);
  struct Unrolled {
    int luma, chroma;
    Row row;
  };
  static constexpr Unrolled kUnrolled[] = {{2, 1, PickedRow<2, 1>}, {3, 2, PickedRow<3, 2>}};
  for (const Unrolled& unrolled : kUnrolled) {
    if (unrolled.luma == luma.windows && unrolled.chroma == chroma.windows) {
      return unrolled.row(y, u, v, luma, chroma, dst);
    }
  }
  return PickedRow<0, 0>(y, u, v, luma, chroma, dst);
}

int PickWordsAvx2(const uint32_t* row, const Shuffles& words, uint32_t* dst) {
  return words.windows == 1 ? PickWords<1>(row, words, dst) : PickWords<2>(row, words, dst);
}

}  // namespace vexo
