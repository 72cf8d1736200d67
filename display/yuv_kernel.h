// The 24-bit and 32-bit conversion kernel, written once over a set of vector
// operations (Ops) so that the SSE2 and AVX2 paths share it. Every 128-bit
// lane converts 16 pixels on its own, so the wider path is the narrow one
// twice over. The arithmetic is exactly that of the 24-bit tables.
#pragma once

#include <cstdint>

#include "display/color_tables.h"

namespace vexo {

// A product x = sample' * factor of the 24-bit tables, split so that 16-bit
// lanes hold it exactly: hi = floor(x / 8192) and fr = (x mod 8192) << 3. The
// sample enters shifted left by 3, so one signed 16 x 16 multiply gives hi in
// its high half and fr in its low half.
template <typename Ops>
struct Split {
  typename Ops::V hi, fr;
};

template <typename Ops>
inline Split<Ops> Mul(typename Ops::V sample8, int factor) {
  const auto f = Ops::Set16(factor);
  return Split<Ops>{Ops::MulHi16(sample8, f), Ops::MulLo16(sample8, f)};
}

// 1 where two fractions overflow 65536. Fractions are multiples of 8, so the
// rounding average reaches 32768 exactly when their sum reaches 65536.
template <typename Ops>
inline typename Ops::V Carry(typename Ops::V a, typename Ops::V b) {
  return Ops::template Shr16<15>(Ops::AvgU16(a, b));
}

template <typename Ops>
inline Split<Ops> Sum(const Split<Ops>& a, const Split<Ops>& b) {
  return Split<Ops>{Ops::Add16(Ops::Add16(a.hi, b.hi), Carry<Ops>(a.fr, b.fr)),
                    Ops::Add16(a.fr, b.fr)};
}

// floor((a + b) / 8192), as the scalar path's arithmetic shift.
template <typename Ops>
inline typename Ops::V FloorSum(const Split<Ops>& a, const Split<Ops>& b) {
  return Ops::Add16(Ops::Add16(a.hi, b.hi), Carry<Ops>(a.fr, b.fr));
}

// Per 16 pixels (each lane): B, G, R bytes, 8 even pixels then 8 odd ones, so
// that each chroma sample lines up with both pixels it serves.
template <typename Ops>
struct Planar {
  typename Ops::V b, g, r;
};

// The chroma terms of 16 pixels (each lane), shared by the two rows they cover.
template <typename Ops>
struct ChromaTerms {
  Split<Ops> b, g, r;
};

// From chroma samples in 16-bit lanes.
template <typename Ops>
inline ChromaTerms<Ops> ChromaTermsOf(typename Ops::V u, typename Ops::V v) {
  const auto bias = Ops::Set16(128 << 3);
  const auto u8 = Ops::Sub16(Ops::template Shl16<3>(u), bias);
  const auto v8 = Ops::Sub16(Ops::template Shl16<3>(v), bias);
  return ChromaTerms<Ops>{Mul<Ops>(u8, kBuFactor),
                          Sum<Ops>(Mul<Ops>(u8, -kGuFactor), Mul<Ops>(v8, -kGvFactor)),
                          Mul<Ops>(v8, kRvFactor)};
}

template <typename Ops>
inline ChromaTerms<Ops> LoadChromaTerms(const uint8_t* u, const uint8_t* v) {
  return ChromaTermsOf<Ops>(Ops::LoadChroma(u), Ops::LoadChroma(v));
}

// The luma bytes of 16 pixels (each lane) as LoadLuma gives them; even pixels
// take the chroma terms e, odd ones o (the same for 4:2:0).
template <typename Ops>
inline Planar<Ops> ConvertLuma(typename Ops::V luma, const ChromaTerms<Ops>& e,
                               const ChromaTerms<Ops>& o) {
  const auto bias = Ops::Set16(16 << 3);
  const auto even = Ops::Sub16(Ops::template Shl16<3>(Ops::And(luma, Ops::Set16(0xFF))), bias);
  const auto odd = Ops::Sub16(Ops::And(Ops::template Shr16<5>(luma), Ops::Set16(0x7F8)), bias);
  const Split<Ops> ye = Mul<Ops>(even, kYFactor), yo = Mul<Ops>(odd, kYFactor);
  return Planar<Ops>{Ops::PackUs16(FloorSum<Ops>(ye, e.b), FloorSum<Ops>(yo, o.b)),
                     Ops::PackUs16(FloorSum<Ops>(ye, e.g), FloorSum<Ops>(yo, o.g)),
                     Ops::PackUs16(FloorSum<Ops>(ye, e.r), FloorSum<Ops>(yo, o.r))};
}

template <typename Ops>
inline Planar<Ops> ConvertBlock(const uint8_t* y, const ChromaTerms<Ops>& e,
                                const ChromaTerms<Ops>& o) {
  return ConvertLuma<Ops>(Ops::LoadLuma(y), e, o);
}

// Two 6-byte pixel pairs in the 64-bit halves of a lane, joined into 12 bytes.
template <typename Ops>
inline typename Ops::V JoinPairs(typename Ops::V v) {
  return Ops::Or(Ops::LowLane64(v), Ops::template ShlBytes<6>(Ops::Hi64(v, Ops::Zero())));
}

template <typename Ops>
inline void StoreBgr24(const Planar<Ops>& px, uint8_t* dst) {
  const auto zero = Ops::Zero();
  // Words holding the six bytes of each pixel pair, then one pair per 64 bits.
  const auto w1 = Ops::Lo8(px.b, px.g);
  const auto w2 = Ops::Lo8(px.r, Ops::template ShrBytes<8>(px.b));
  const auto w3 = Ops::Hi8(px.g, px.r);
  const auto d_lo = Ops::Lo16(w1, w2), d_hi = Ops::Hi16(w1, w2);
  const auto t_lo = Ops::Lo16(w3, zero), t_hi = Ops::Hi16(w3, zero);
  const auto c0 = JoinPairs<Ops>(Ops::Lo32(d_lo, t_lo));
  const auto c1 = JoinPairs<Ops>(Ops::Hi32(d_lo, t_lo));
  const auto c2 = JoinPairs<Ops>(Ops::Lo32(d_hi, t_hi));
  const auto c3 = JoinPairs<Ops>(Ops::Hi32(d_hi, t_hi));
  Ops::Store3(dst, Ops::Or(c0, Ops::template ShlBytes<12>(c1)),
              Ops::Or(Ops::template ShrBytes<4>(c1), Ops::template ShlBytes<8>(c2)),
              Ops::Or(Ops::template ShrBytes<8>(c2), Ops::template ShlBytes<4>(c3)));
}

template <typename Ops>
inline void StoreRgb32(const Planar<Ops>& px, uint8_t* dst) {
  const auto opaque = Ops::Set8(0xFF);
  const auto bg_even = Ops::Lo8(px.b, px.g), bg_odd = Ops::Hi8(px.b, px.g);
  const auto ra_even = Ops::Lo8(px.r, opaque), ra_odd = Ops::Hi8(px.r, opaque);
  const auto e0 = Ops::Lo16(bg_even, ra_even), e1 = Ops::Hi16(bg_even, ra_even);
  const auto o0 = Ops::Lo16(bg_odd, ra_odd), o1 = Ops::Hi16(bg_odd, ra_odd);
  Ops::Store4(dst, Ops::Lo32(e0, o0), Ops::Hi32(e0, o0), Ops::Lo32(e1, o1), Ops::Hi32(e1, o1));
}

// Converts the leading pixels of two rows that share one chroma row (y1 and
// dst1 may repeat y0 and dst0); returns how many pixels of each it did.
template <typename Ops, int kBytesPerPixel>
int RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint8_t* dst0,
            uint8_t* dst1, int width) {
  int x = 0;
  for (; x + Ops::kPixels <= width; x += Ops::kPixels) {
    const ChromaTerms<Ops> chroma = LoadChromaTerms<Ops>(u + x / 2, v + x / 2);
    const Planar<Ops> first = ConvertBlock<Ops>(y0 + x, chroma, chroma);
    const Planar<Ops> second = ConvertBlock<Ops>(y1 + x, chroma, chroma);
    if constexpr (kBytesPerPixel == 3) {
      StoreBgr24<Ops>(first, dst0 + x * 3);
      StoreBgr24<Ops>(second, dst1 + x * 3);
    } else {
      StoreRgb32<Ops>(first, dst0 + x * 4);
      StoreRgb32<Ops>(second, dst1 + x * 4);
    }
  }
  return x;
}

// Converts the leading pixels of one row with the chroma row that covers it;
// returns how many pixels it did.
template <typename Ops>
int Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width) {
  int x = 0;
  for (; x + Ops::kPixels <= width; x += Ops::kPixels) {
    const ChromaTerms<Ops> chroma = LoadChromaTerms<Ops>(u + x / 2, v + x / 2);
    StoreRgb32<Ops>(ConvertBlock<Ops>(y + x, chroma, chroma), dst + x * 4);
  }
  return x;
}

// The samples of one step of pixels that each have chroma of their own, in
// pixel order as LoadLuma gives bytes.
template <typename Ops>
struct OwnSamples {
  typename Ops::V y, u, v;
};

// Converts a row in which every pixel has chroma samples of its own; load(x,
// k) gives the samples of step k, pixels x to x + kPixels - 1. A row of at
// least one step is done whole: a last step that does not fit ends at the
// row's end, going over pixels done already. Returns how many pixels it did.
template <typename Ops, typename Load>
int RowOwnChromaToRgb32(Load load, uint8_t* dst, int width) {
  const auto low = Ops::Set16(0xFF);
  auto step = [&](int x, int k) {
    const OwnSamples<Ops> samples = load(x, k);
    // The chroma bytes of 16 pixels (each lane) as 8 pairs: even pixels take
    // the low byte of a pair, odd ones the high byte.
    const ChromaTerms<Ops> even =
        ChromaTermsOf<Ops>(Ops::And(samples.u, low), Ops::And(samples.v, low));
    const ChromaTerms<Ops> odd =
        ChromaTermsOf<Ops>(Ops::template Shr16<8>(samples.u), Ops::template Shr16<8>(samples.v));
    StoreRgb32<Ops>(ConvertLuma<Ops>(samples.y, even, odd), dst + x * 4);
  };
  if (width < Ops::kPixels) return 0;
  int x = 0, k = 0;
  for (; x + Ops::kPixels <= width; x += Ops::kPixels, ++k) step(x, k);
  if (x < width) step(width - Ops::kPixels, k);
  return width;
}

// A row of a picture halved across: pixel i takes the luma sample y[2 * i]
// and the chroma samples u[i] and v[i]. Reads 2 * width luma bytes, a sample
// past the last pixel's own.
template <typename Ops>
int RowHalvedToRgb32(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                     int width) {
  auto load = [&](int x, int) {
    return OwnSamples<Ops>{Ops::LoadEvenLuma(y + 2 * x), Ops::LoadLuma(u + x),
                           Ops::LoadLuma(v + x)};
  };
  return RowOwnChromaToRgb32<Ops>(load, dst, width);
}

}  // namespace vexo
