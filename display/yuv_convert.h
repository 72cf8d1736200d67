// Conversions of 4:2:0 pictures (YV12 planes) into what the presentation paths
// need. Every conversion writes every pixel of the picture, odd widths and
// heights included: the last column and row take the chroma sample that
// covers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/shuffles.h"

namespace vexo {

struct Yv12Picture {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
  int y_stride;
  int uv_stride;
  int width;
  int height;
};

// kAuto picks the fastest path the processor and the picture allow; the others
// force a path (all give the same bytes). kAvx2 applies to the 24-bit and
// 32-bit conversions and needs a processor with AVX2; elsewhere it means kSse2.
enum class ConvertPath { kAuto, kScalar, kSse2, kAvx2 };

// Bytes B, G, R a pixel. bottom_up stores the last picture row first.
void Yv12ToBgr24(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, bool bottom_up,
                 ConvertPath path = ConvertPath::kAuto);
// Bytes B, G, R, 0xFF a pixel (a 0xFFRRGGBB word).
void Yv12ToRgb32(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch,
                 ConvertPath path = ConvertPath::kAuto);
// Bytes U, Y0, V, Y1 for every pixel pair; an odd last pixel repeats its Y.
void Yv12ToUyvy(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch,
                ConvertPath path = ConvertPath::kAuto);
// RGB565 words, full-range factors. The vector path runs when width and height
// are both multiples of 16.
void Yv12ToRgb565(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch,
                  ConvertPath path = ConvertPath::kAuto);

// Converts the pixels at fixed columns of picture rows into 0xFFRRGGBB words,
// one a column: each word has the bytes Yv12ToRgb32 gives that pixel. Made
// once for the columns of a stretch and used for each of its rows.
class Yv12ColumnConverter {
 public:
  // Every column lies inside a picture row of row_width pixels.
  Yv12ColumnConverter(std::vector<int> columns, int row_width,
                      ConvertPath path = ConvertPath::kAuto);

  // One picture row (y) with the chroma rows that cover it (u, v).
  void Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t* dst);

 private:
  using VectorRow = int (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int);

  // The AVX2 ways of picking the columns from halved_count_ on, once span_
  // is planned.
  void PlanShuffles(int row_width);
  // width pixels of a row from column `first` (even) on.
  void ConvertRun(const uint8_t* y, const uint8_t* u, const uint8_t* v, int first, int width,
                  uint32_t* dst) const;
  // The columns from `from` on; returns the column where it stopped.
  int ConvertRest(const uint8_t* y, const uint8_t* u, const uint8_t* v, int from, uint32_t* dst);
  void Scalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int from, uint32_t* dst) const;

  std::vector<int> columns_;
  // Leading columns that step by two from the first and that the halved
  // kernel may read (it reads a sample past each pixel's own).
  int halved_count_ = 0;
  VectorRow halved_ = nullptr;
  VectorRow row_ = nullptr;
  // Columns that step by one from an even first column are converted
  // straight into place.
  bool straight_ = false;
  // Otherwise the source columns the rest lie in, from an even column on,
  // are converted whole on the vector path and the columns picked from them.
  // With AVX2 a span not much wider than its columns (a picture grown
  // across, or shrunk a little) is picked by word shuffles: grown, it
  // converts each source pixel once, not each of the more columns that show
  // it.
  int span_first_ = 0;
  std::vector<uint32_t> span_;
  // Where in span_ each column from halved_count_ on lies.
  std::vector<int> span_offsets_;
  Shuffles word_shuffles_;
  // Else, with AVX2, the samples of the other columns are picked out of the
  // rows by byte shuffles straight into the conversion kernel, which then
  // converts only them, each pixel with chroma of its own: far cheaper than
  // converting whole rows when the picture shrinks.
  Shuffles luma_shuffles_, chroma_shuffles_;
};

// The exported form: destination stride in pixels (3 bytes each); a negative
// height writes the picture bottom-up. Always 0.
int Yv12ToRgb24(uint8_t* dst, int dst_stride, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                int y_stride, int uv_stride, int width, int height);

}  // namespace vexo
