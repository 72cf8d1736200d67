#include "display/yuv_convert_sse2.h"

#include <emmintrin.h>

#include "display/color_tables.h"

namespace vexo {
namespace {

struct Bgr16 {
  __m128i b, g, r;  // 16 pixels, one byte each
};

// Sums of the 13-bit table values for four pixels, shifted back and kept as ints.
inline __m128i Component(__m128i y, __m128i chroma, bool subtract) {
  const __m128i sum = subtract ? _mm_sub_epi32(y, chroma) : _mm_add_epi32(y, chroma);
  return _mm_srai_epi32(sum, kFixedShift);
}

inline __m128i PackBytes(__m128i a, __m128i b, __m128i c, __m128i d) {
  return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

// The same integer arithmetic as the 24-bit tables: exact 32-bit products by
// pmaddwd of 16-bit samples with 16-bit factors.
inline Bgr16 ConvertBlock(const uint8_t* y, const uint8_t* u, const uint8_t* v) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c128 = _mm_set1_epi16(128);
  const __m128i u16 = _mm_sub_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u)), zero), c128);
  const __m128i v16 = _mm_sub_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)), zero), c128);
  const __m128i uv[2] = {_mm_unpacklo_epi16(u16, v16), _mm_unpackhi_epi16(u16, v16)};

  const __m128i kb = _mm_set1_epi32(kBuFactor);
  const __m128i kg = _mm_set1_epi32(kGuFactor | (kGvFactor << 16));
  const __m128i kr = _mm_set1_epi32(kRvFactor << 16);
  const __m128i ky = _mm_set1_epi32(kYFactor);

  const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
  const __m128i c16 = _mm_set1_epi16(16);
  const __m128i y16[2] = {_mm_sub_epi16(_mm_unpacklo_epi8(y8, zero), c16),
                          _mm_sub_epi16(_mm_unpackhi_epi8(y8, zero), c16)};

  __m128i b[4], g[4], r[4];
  for (int half = 0; half < 2; ++half) {
    const __m128i cb = _mm_madd_epi16(uv[half], kb);
    const __m128i cg = _mm_madd_epi16(uv[half], kg);
    const __m128i cr = _mm_madd_epi16(uv[half], kr);
    for (int quarter = 0; quarter < 2; ++quarter) {
      const int q = half * 2 + quarter;
      const __m128i ys = quarter == 0 ? _mm_unpacklo_epi16(y16[half], zero)
                                      : _mm_unpackhi_epi16(y16[half], zero);
      const __m128i yy = _mm_madd_epi16(ys, ky);
      // Each chroma sample serves two neighbouring pixels.
      const __m128i pb = quarter == 0 ? _mm_unpacklo_epi32(cb, cb) : _mm_unpackhi_epi32(cb, cb);
      const __m128i pg = quarter == 0 ? _mm_unpacklo_epi32(cg, cg) : _mm_unpackhi_epi32(cg, cg);
      const __m128i pr = quarter == 0 ? _mm_unpacklo_epi32(cr, cr) : _mm_unpackhi_epi32(cr, cr);
      b[q] = Component(yy, pb, false);
      g[q] = Component(yy, pg, true);
      r[q] = Component(yy, pr, false);
    }
  }
  return Bgr16{PackBytes(b[0], b[1], b[2], b[3]), PackBytes(g[0], g[1], g[2], g[3]),
               PackBytes(r[0], r[1], r[2], r[3])};
}

// Four vectors of four B, G, R, fourth pixels each.
inline void Interleave(const Bgr16& px, __m128i fourth, __m128i out[4]) {
  const __m128i bg_lo = _mm_unpacklo_epi8(px.b, px.g);
  const __m128i bg_hi = _mm_unpackhi_epi8(px.b, px.g);
  const __m128i rx_lo = _mm_unpacklo_epi8(px.r, fourth);
  const __m128i rx_hi = _mm_unpackhi_epi8(px.r, fourth);
  out[0] = _mm_unpacklo_epi16(bg_lo, rx_lo);
  out[1] = _mm_unpackhi_epi16(bg_lo, rx_lo);
  out[2] = _mm_unpacklo_epi16(bg_hi, rx_hi);
  out[3] = _mm_unpackhi_epi16(bg_hi, rx_hi);
}

// Four 4-byte pixels (fourth byte 0) into their 12 bytes at the low end.
inline __m128i Compact(__m128i p) {
  const __m128i low_dword = _mm_set1_epi64x(0x00000000FFFFFFFFLL);
  const __m128i high_dword = _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFF00000000ULL));
  const __m128i lanes =
      _mm_or_si128(_mm_and_si128(p, low_dword), _mm_srli_epi64(_mm_and_si128(p, high_dword), 8));
  return _mm_or_si128(_mm_move_epi64(lanes),
                      _mm_slli_si128(_mm_unpackhi_epi64(lanes, _mm_setzero_si128()), 6));
}

inline void Store(uint8_t* dst, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), value);
}

// Full-range chroma term of the RGB565 tables: trunc(d * k) for d = sample - 128,
// computed as sign(d) * floor(|d| * k) with a 16-bit multiplier that is exact
// for |d| <= 128 (|d| << pre_shift times factor, high 16 bits).
inline __m128i ChromaTerm(__m128i d, int pre_shift, int factor, bool negative) {
  const __m128i sign = _mm_srai_epi16(d, 15);
  const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(d, sign), sign);
  const __m128i scaled = _mm_sll_epi16(magnitude, _mm_cvtsi32_si128(pre_shift));
  const __m128i product = _mm_mulhi_epu16(scaled, _mm_set1_epi16(static_cast<int16_t>(factor)));
  const __m128i term = _mm_sub_epi16(_mm_xor_si128(product, sign), sign);
  return negative ? _mm_sub_epi16(_mm_setzero_si128(), term) : term;
}

inline __m128i Clamp255(__m128i x) {
  return _mm_min_epi16(_mm_max_epi16(x, _mm_setzero_si128()), _mm_set1_epi16(255));
}

inline __m128i Pack565(__m128i r, __m128i g, __m128i b) {
  const __m128i r_bits = _mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8);
  const __m128i g_bits = _mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3);
  const __m128i b_bits = _mm_srli_epi16(b, 3);
  return _mm_or_si128(_mm_or_si128(r_bits, g_bits), b_bits);
}

}  // namespace

int RowToBgr24Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i p[4];
    Interleave(ConvertBlock(y + x, u + x / 2, v + x / 2), _mm_setzero_si128(), p);
    const __m128i c0 = Compact(p[0]), c1 = Compact(p[1]), c2 = Compact(p[2]), c3 = Compact(p[3]);
    uint8_t* out = dst + x * 3;
    Store(out, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
    Store(out + 16, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
    Store(out + 32, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
  }
  return x;
}

int RowToRgb32Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i p[4];
    Interleave(ConvertBlock(y + x, u + x / 2, v + x / 2), _mm_set1_epi8(-1), p);
    for (int i = 0; i < 4; ++i) Store(dst + x * 4 + i * 16, p[i]);
  }
  return x;
}

int RowToUyvySse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    const __m128i uv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2)));
    Store(dst + x * 2, _mm_unpacklo_epi8(uv, y8));
    Store(dst + x * 2 + 16, _mm_unpackhi_epi8(uv, y8));
  }
  return x;
}

int RowToRgb565Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                    int width) {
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
    const __m128i gc = _mm_add_epi16(ChromaTerm(dv, 0, 46735, true), ChromaTerm(du, 0, 22562, true));
    const __m128i bu = ChromaTerm(du, 1, 58109, false);

    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    for (int half = 0; half < 2; ++half) {
      const __m128i yy = half == 0 ? _mm_unpacklo_epi8(y8, zero) : _mm_unpackhi_epi8(y8, zero);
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
