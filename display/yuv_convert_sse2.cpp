/*
 * Supplies the 128-bit operations that turn the shared kernel templates into 16-pixel steps, and
 * exposes those instantiations as plain functions. The UYVY and RGB565 rows are written directly
 * with intrinsics instead, because their layouts and arithmetic differ from the shared kernel's.
 * Kernels keep no state between calls and return how many pixels they wrote, which tells the
 * caller where its scalar code must take over.
 */
#include "display/yuv_convert_sse2.h"

#include <emmintrin.h>

#include "display/yuv_kernel.h"

namespace vexo {
namespace {

// 128-bit operations for the shared 24-bit kernel: one step is 16 pixels.
struct Sse2 {
  using V = __m128i;
  static constexpr int kPixels = 16;
  static V Zero() { return _mm_setzero_si128(); }
  static V Set16(int value) { return _mm_set1_epi16(static_cast<int16_t>(value)); }
  static V Set8(int value) { return _mm_set1_epi8(static_cast<char>(value)); }
  static V LoadLuma(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static V LoadChroma(const uint8_t* p) {
    // Reads just 8 bytes and widens them, so each sample fills the 16-bit lane of the two luma
    // bytes it covers.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const V*>(p)), Zero());
  }
  // The even bytes of 32, as LoadLuma gives 16.
  static V LoadEvenLuma(const uint8_t* p) {
    // The odd bytes must be cleared first: PackUs16 saturates signed words, so a leftover high
    // byte would turn the result into 0 or 255.
    const V low = Set16(0xFF);
    return PackUs16(And(LoadLuma(p), low), And(LoadLuma(p + 16), low));
  }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  template <int N>
  static V Shl16(V a) {
    return _mm_slli_epi16(a, N);
  }
  template <int N>
  static V Shr16(V a) {
    return _mm_srli_epi16(a, N);
  }
  static V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
  static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  // Rounds up, (a + b + 1) >> 1, without losing the 17th bit; the kernel's Carry reads its carry
  // from the top bit of this result.
  static V AvgU16(V a, V b) { return _mm_avg_epu16(a, b); }
  static V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
  static V Lo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static V Hi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  static V Lo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V Hi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V Lo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  static V Hi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  static V Hi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
  // The upper half must become zero, since JoinPairs ORs the second pixel pair into it.
  static V LowLane64(V a) { return _mm_move_epi64(a); }
  template <int N>
  static V ShlBytes(V a) {
    return _mm_slli_si128(a, N);
  }
  template <int N>
  static V ShrBytes(V a) {
    return _mm_srli_si128(a, N);
  }
  // Three (four) 16-byte pieces in pixel order.
  static void Store3(uint8_t* dst, V a, V b, V c) {
    Store(dst, a);
    Store(dst + 16, b);
    Store(dst + 32, c);
  }
  static void Store4(uint8_t* dst, V a, V b, V c, V d) {
    Store3(dst, a, b, c);
    Store(dst + 48, d);
  }
  static void Store(uint8_t* dst, V a) { _mm_storeu_si128(reinterpret_cast<V*>(dst), a); }
};

inline void Store(uint8_t* dst, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), value);
}

// Full-range chroma term of the RGB565 tables: trunc(d * k) for d = sample - 128,
// computed as sign(d) * floor(|d| * k) with a 16-bit multiplier that is exact
// for |d| <= 128 (|d| << pre_shift times factor, high 16 bits).
inline __m128i ChromaTerm(__m128i d, int pre_shift, int factor, bool negative) {
  // The sign word is 0 or -1, so xor and subtract give the magnitude: for d = -3, -3 ^ -1 = 2 and
  // 2 - (-1) = 3.
  const __m128i sign = _mm_srai_epi16(d, 15);
  const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(d, sign), sign);
  const __m128i scaled = _mm_sll_epi16(magnitude, _mm_cvtsi32_si128(pre_shift));
  // Factors above 32767 turn negative in the cast, but the unsigned multiply reads the same bits
  // as the intended value. With d = -128, pre_shift 1 and factor 45876, 256 * 45876 >> 16 = 179,
  // and the sign step then makes it -179.
  const __m128i product = _mm_mulhi_epu16(scaled, _mm_set1_epi16(static_cast<int16_t>(factor)));
  const __m128i term = _mm_sub_epi16(_mm_xor_si128(product, sign), sign);
  return negative ? _mm_sub_epi16(_mm_setzero_si128(), term) : term;
}

inline __m128i Clamp255(__m128i x) {
  return _mm_min_epi16(_mm_max_epi16(x, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// Expects words already clamped to 0-255; blue is not masked, so a larger value would spill into
// the green bits. For r = 255, g = 128, b = 64 the parts are 0xF800, 0x0400 and 0x0008, giving
// 0xFC08.
inline __m128i Pack565(__m128i r, __m128i g, __m128i b) {
  const __m128i r_bits = _mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8);
  const __m128i g_bits = _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3);
  const __m128i b_bits = _mm_srli_epi16(b, 3);
  return _mm_or_si128(_mm_or_si128(r_bits, g_bits), b_bits);
}

}  // namespace

int RowPairToBgr24Sse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width) {
  return RowPair<Sse2, 3>(y0, y1, u, v, dst0, dst1, width);
}

int RowPairToRgb32Sse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width) {
  return RowPair<Sse2, 4>(y0, y1, u, v, dst0, dst1, width);
}

int RowToRgb32Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  return Row<Sse2>(y, u, v, dst, width);
}

// Unlike the stepwise kernels, this finishes any row of at least 16 pixels by overlapping its last
// step, and returns 0 for a shorter one. A width of 20 runs steps at pixels 0 and 4.
int RowHalvedToRgb32Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                         int width) {
  return RowHalvedToRgb32<Sse2>(y, u, v, dst, width);
}

int RowToUyvySse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  int x = 0;
  // Stops before a partial block so that no load or store passes the row's end: a width of 40
  // returns 32.
  for (; x + 16 <= width; x += 16) {
    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    const __m128i uv =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2)));
    // Chroma is already paired as U, V, so interleaving it with luma yields U0 Y0 V0 Y1; 16 pixels
    // fill 32 bytes.
    Store(dst + x * 2, _mm_unpacklo_epi8(uv, y8));
    Store(dst + x * 2 + 16, _mm_unpackhi_epi8(uv, y8));
  }
  return x;
}

int RowToRgb565Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c128 = _mm_set1_epi16(128);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i du = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2)), zero),
        c128);
    const __m128i dv = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2)), zero),
        c128);
    // Multipliers checked against the tables for every sample value by the tests.
    const __m128i rv = ChromaTerm(dv, 1, 45876, false);
    // Each product is truncated before the two are added. For du = dv = 1 both give 0, whereas
    // truncating their sum, about 1.06, would give 1.
    const __m128i gc =
        _mm_add_epi16(ChromaTerm(dv, 0, 46735, true), ChromaTerm(du, 0, 22562, true));
    // A pre_shift of 1 doubles the sample, which lets a 16-bit factor express a multiplier above
    // 1, here 58109 / 32768.
    const __m128i bu = ChromaTerm(du, 1, 58109, false);

    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    for (int half = 0; half < 2; ++half) {
      const __m128i yy = half == 0 ? _mm_unpacklo_epi8(y8, zero) : _mm_unpackhi_epi8(y8, zero);
      // Unpacking a register with itself doubles each chroma term, one copy for each pixel of the
      // pair; the low four terms serve pixels 0-7, the high four pixels 8-15.
      const __m128i r = half == 0 ? _mm_unpacklo_epi16(rv, rv) : _mm_unpackhi_epi16(rv, rv);
      const __m128i g = half == 0 ? _mm_unpacklo_epi16(gc, gc) : _mm_unpackhi_epi16(gc, gc);
      const __m128i b = half == 0 ? _mm_unpacklo_epi16(bu, bu) : _mm_unpackhi_epi16(bu, bu);
      Store(dst + x * 2 + half * 16,
            Pack565(Clamp255(_mm_add_epi16(yy, r)), Clamp255(_mm_add_epi16(yy, g)),
                    Clamp255(_mm_add_epi16(yy, b))));
    }
  }
  return x;
}

}  // namespace vexo
