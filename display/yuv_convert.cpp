/*
 * Converts 4:2:0 pictures to BGR24, RGB32, UYVY and RGB565, and single rows to RGB32 for a chosen
 * list of columns. Whole pictures go through ConvertLinePairs or ConvertRows, where a vector
 * kernel does as many pixels of a row as it can and returns that count, and a scalar function
 * finishes the row from there. Yv12ColumnConverter plans once, in its constructor, how its columns
 * are best fetched; Convert then follows that plan for each row. The plan depends on the row width
 * given at construction, so rows passed to Convert must have that width.
 */
#include "display/yuv_convert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/color_tables.h"
#include "display/cpu_level.h"
#include "display/yuv_convert_avx2.h"
#include "display/yuv_convert_sse2.h"

namespace vexo {
namespace {

const ColorTables& T = kColorTables;

inline uint8_t Clamp(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

struct Bgr {
  uint8_t b, g, r;
};

// The tables hold fixed-point terms, so they are summed at full precision and shifted down once.
// The sums can leave the range 0 to 255, hence the clamp on each channel.
inline Bgr PixelOf(uint8_t y, uint8_t u, uint8_t v) {
  const int luma = T.y[y];
  return Bgr{Clamp((luma + T.b_u[u]) >> kFixedShift),
             Clamp((luma - (T.g_u[u] + T.g_v[v])) >> kFixedShift),
             Clamp((luma + T.r_v[v]) >> kFixedShift)};
}

void RowToBgr24(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int from,
                int width) {
  for (int x = from; x < width; ++x) {
    const Bgr px = PixelOf(y[x], u[x / 2], v[x / 2]);
    dst[x * 3] = px.b;
    dst[x * 3 + 1] = px.g;
    dst[x * 3 + 2] = px.r;
  }
}

void RowToRgb32(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int from,
                int width) {
  for (int x = from; x < width; ++x) {
    const Bgr px = PixelOf(y[x], u[x / 2], v[x / 2]);
    dst[x * 4] = px.b;
    dst[x * 4 + 1] = px.g;
    dst[x * 4 + 2] = px.r;
    dst[x * 4 + 3] = 0xFF;
  }
}

// Each step writes four bytes for two pixels, so from must be even. An odd width repeats the last
// luma sample to fill the pair: 5 pixels take 12 bytes, and dst needs room for them.
void RowToUyvy(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int from,
               int width) {
  for (int x = from; x < width; x += 2) {
    uint8_t* out = dst + x * 2;
    out[0] = u[x / 2];
    out[1] = y[x];
    out[2] = v[x / 2];
    out[3] = x + 1 < width ? y[x + 1] : y[x];
  }
}

void RowToRgb565(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int from,
                 int width) {
  uint16_t* out = reinterpret_cast<uint16_t*>(dst);
  for (int x = from; x < width; ++x) {
    // The chroma entries are added to the luma index before the lookup, so the 565 tables must
    // cover each such sum around the base of 256. Their entries are already in bit position and
    // are simply combined.
    const int luma = y[x] + 256;
    const uint8_t cu = u[x / 2], cv = v[x / 2];
    out[x] = T.r565[luma + T.r565_v[cv]] | T.g565[luma + T.g565_v[cv] + T.g565_u[cu]] |
             T.b565[luma + T.b565_u[cu]];
  }
}

using ScalarRow = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int, int);
using VectorRow = int (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int);
using VectorPair = int (*)(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*,
                           uint8_t*, int);

// A path named by the caller overrides both the processor check and picture_allows; these count
// only for kAuto.
bool UseVector(ConvertPath path, bool picture_allows) {
  if (path == ConvertPath::kScalar) return false;
  if (path != ConvertPath::kAuto) return true;
  return picture_allows && GetCpuLevel() == kCpuSse2;
}

// The 24-bit and 32-bit kernels come in two widths; null for the scalar path.
VectorPair PairKernel(ConvertPath path, VectorPair sse2, VectorPair avx2) {
  if (!UseVector(path, true)) return nullptr;
  const bool avx2_allowed = path == ConvertPath::kAvx2 || (path == ConvertPath::kAuto && HasAvx2());
  return avx2_allowed ? avx2 : sse2;
}

// Picture lines 2k and 2k + 1 share a chroma row and are converted together;
// an odd last line goes alone (as its own pair).
void ConvertLinePairs(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, bool bottom_up,
                      VectorPair vector_pair, ScalarRow scalar_row) {
  auto out_row = [&](int line) {
    return dst + (bottom_up ? src.height - 1 - line : line) * dst_pitch;
  };
  for (int line = 0; line < src.height; line += 2) {
    const int next = line + 1 < src.height ? line + 1 : line;
    const uint8_t* y0 = src.y + static_cast<ptrdiff_t>(line) * src.y_stride;
    const uint8_t* y1 = src.y + static_cast<ptrdiff_t>(next) * src.y_stride;
    const uint8_t* u = src.u + static_cast<ptrdiff_t>(line / 2) * src.uv_stride;
    const uint8_t* v = src.v + static_cast<ptrdiff_t>(line / 2) * src.uv_stride;
    uint8_t* d0 = out_row(line);
    uint8_t* d1 = out_row(next);
    // The kernel's count holds for both rows. Without a kernel it is 0, and the scalar function
    // converts the whole row.
    const int done = vector_pair ? vector_pair(y0, y1, u, v, d0, d1, src.width) : 0;
    scalar_row(y0, u, v, d0, done, src.width);
    if (next != line) scalar_row(y1, u, v, d1, done, src.width);
  }
}

// Row by row, each with the chroma row that covers it.
void ConvertRows(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, bool vector,
                 ScalarRow scalar_row, VectorRow vector_row) {
  for (int row = 0; row < src.height; ++row) {
    const uint8_t* y = src.y + static_cast<ptrdiff_t>(row) * src.y_stride;
    const uint8_t* u = src.u + static_cast<ptrdiff_t>(row / 2) * src.uv_stride;
    const uint8_t* v = src.v + static_cast<ptrdiff_t>(row / 2) * src.uv_stride;
    uint8_t* out = dst + row * dst_pitch;
    const int done = vector ? vector_row(y, u, v, out, src.width) : 0;
    scalar_row(y, u, v, out, done, src.width);
  }
}

}  // namespace

void Yv12ToBgr24(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, bool bottom_up,
                 ConvertPath path) {
  ConvertLinePairs(src, dst, dst_pitch, bottom_up,
                   PairKernel(path, RowPairToBgr24Sse2, RowPairToBgr24Avx2), RowToBgr24);
}

void Yv12ToRgb32(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, ConvertPath path) {
  ConvertLinePairs(src, dst, dst_pitch, false,
                   PairKernel(path, RowPairToRgb32Sse2, RowPairToRgb32Avx2), RowToRgb32);
}

void Yv12ToUyvy(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, ConvertPath path) {
  ConvertRows(src, dst, dst_pitch, UseVector(path, true), RowToUyvy, RowToUyvySse2);
}

void Yv12ToRgb565(const Yv12Picture& src, uint8_t* dst, ptrdiff_t dst_pitch, ConvertPath path) {
  // For kAuto, the vector kernel is used here only when both sides are multiples of 16; 640 by 360
  // goes the scalar way because 360 / 16 leaves 8.
  const bool sixteens = src.width % 16 == 0 && src.height % 16 == 0;
  ConvertRows(src, dst, dst_pitch, UseVector(path, sixteens), RowToRgb565, RowToRgb565Sse2);
}

// Output pixel i is taken from source column columns[i]. The constructor sorts the list into a
// straight run, a leading part that takes every second column, and a rest that is served from a
// converted span or by shuffles.
Yv12ColumnConverter::Yv12ColumnConverter(std::vector<int> columns, int row_width, ConvertPath path)
    : columns_(std::move(columns)) {
  const int count = static_cast<int>(columns_.size());
  if (count == 0) return;
  const int first = columns_[0];
  // A straight run must start on an even column, because the row kernels take a new chroma sample
  // at every second pixel from their start. Columns 3 and 4 use chroma 1 and 2, but a run started
  // at 3 would give both the same sample.
  straight_ = first % 2 == 0;
  for (int i = 1; straight_ && i < count; ++i) straight_ = columns_[i] == first + i;
  // Without vectors row_ stays unset and no span is planned, so Convert goes column by column
  // unless the run is straight.
  if (!UseVector(path, true)) return;
  const bool avx2 = HasAvx2() && (path == ConvertPath::kAuto || path == ConvertPath::kAvx2);
  row_ = avx2 ? RowToRgb32Avx2 : RowToRgb32Sse2;
  if (straight_) return;
  int steps = 1;
  while (steps < count && columns_[steps] == first + 2 * steps) ++steps;
  // Each halved pixel consumes two source columns, so the count is also limited by the pairs left
  // in the row: from column 10 of a 100 wide row at most 45.
  halved_count_ = std::min(steps, (row_width - first) / 2);
  // At least one step of the kernel, which then does them all.
  if (halved_count_ >= (avx2 ? 32 : 16)) {
    halved_ = avx2 ? RowHalvedToRgb32Avx2 : RowHalvedToRgb32Sse2;
  } else {
    halved_count_ = 0;
  }
  if (halved_count_ == count) return;
  // The remaining columns may come in any order, falling ones included, so both ends of the span
  // are searched for.
  const auto [low, high] = std::minmax_element(columns_.begin() + halved_count_, columns_.end());
  // Rounded down to even to keep luma and chroma in step. For remaining columns 7 to 20 the span
  // starts at 6 and holds 15 pixels, and column 7 has offset 1.
  span_first_ = *low & ~1;
  span_.resize(static_cast<size_t>(*high - span_first_ + 1));
  for (int i = halved_count_; i < count; ++i) span_offsets_.push_back(columns_[i] - span_first_);
  if (avx2) PlanShuffles(row_width);
}

// Chooses how ConvertRest gets its pixels: shuffling words out of a converted span, or picking
// luma and chroma bytes before converting. When neither plan works out, both stay empty and
// ConvertRest copies from the span one pixel at a time.
void Yv12ColumnConverter::PlanShuffles(int row_width) {
  // Converting a pixel costs about half what picking its samples and then
  // converting it does: a span not much wider than its columns is cheaper
  // converted whole.
  if (span_.size() * 4 <= span_offsets_.size() * 5) {
    word_shuffles_ = PlanWordShuffles(span_offsets_, static_cast<int>(span_.size()));
    if (word_shuffles_.windows == 1 || word_shuffles_.windows == 2) return;
    word_shuffles_ = Shuffles();
  }
  std::vector<int> luma(columns_.begin() + halved_count_, columns_.end()), chroma;
  // A last step that would mostly go over columns done already costs more
  // than a few columns one by one.
  constexpr size_t kFewLastColumns = 4;
  const size_t last = luma.size() % kByteShuffleStep;
  // Columns cut off here are not lost: ConvertRest returns a smaller count, and Convert hands the
  // remainder to Scalar.
  if (luma.size() > kByteShuffleStep && last <= kFewLastColumns) luma.resize(luma.size() - last);
  for (const int x : luma) chroma.push_back(x / 2);
  luma_shuffles_ = PlanByteShuffles(luma, row_width);
  // Chroma is rounded up, so a row of 5 pixels has 3 chroma samples.
  chroma_shuffles_ = PlanByteShuffles(chroma, (row_width + 1) / 2);
  if (luma_shuffles_.windows > 0 && chroma_shuffles_.windows > 0) return;
  // Byte picking needs both plans, so if one fails the other is dropped too; ConvertRest tests
  // only the luma plan.
  luma_shuffles_ = chroma_shuffles_ = Shuffles();
}

void Yv12ColumnConverter::Convert(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                  uint32_t* dst) {
  const int count = static_cast<int>(columns_.size());
  if (straight_) return ConvertRun(y, u, v, columns_[0], count, dst);
  int done = 0;
  if (halved_) {
    const int first = columns_[0];
    // An odd first works here, unlike in a straight run: columns 3, 5 and 7 use chroma 1, 2 and 3,
    // one new sample for each output pixel.
    done = halved_(y + first, u + first / 2, v + first / 2, reinterpret_cast<uint8_t*>(dst),
                   halved_count_);
  }
  // A few columns left behind by the halved kernel cost less one by one.
  constexpr int kFewColumns = 8;
  // ConvertRest relies on the span built in the constructor, which exists when row_ is set and the
  // halved kernel does not cover all columns.
  if (row_ && count - done > kFewColumns) done = ConvertRest(y, u, v, done, dst);
  Scalar(y, u, v, done, dst);
}

// from must equal halved_count_, since the offsets and shuffles were planned for the columns after
// it. Returns the index of the first column still to be done.
int Yv12ColumnConverter::ConvertRest(const uint8_t* y, const uint8_t* u, const uint8_t* v, int from,
                                     uint32_t* dst) {
  if (luma_shuffles_.windows > 0) {
    auto* out = reinterpret_cast<uint8_t*>(dst + from);
    return from + RowPickedToRgb32Avx2(y, u, v, luma_shuffles_, chroma_shuffles_, out);
  }
  // The whole span is converted into a buffer first, and the wanted pixels are then taken from it
  // by their offsets.
  ConvertRun(y, u, v, span_first_, static_cast<int>(span_.size()), span_.data());
  if (word_shuffles_.windows > 0) {
    return from + PickWordsAvx2(span_.data(), word_shuffles_, dst + from);
  }
  const int count = static_cast<int>(columns_.size());
  for (int i = from; i < count; ++i) dst[i] = span_[span_offsets_[i - from]];
  return count;
}

// first must be even, so that first / 2 is the chroma sample of a whole pair.
void Yv12ColumnConverter::ConvertRun(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                     int first, int width, uint32_t* dst) const {
  y += first;
  u += first / 2;
  v += first / 2;
  auto* out = reinterpret_cast<uint8_t*>(dst);
  RowToRgb32(y, u, v, out, row_ ? row_(y, u, v, out, width) : 0, width);
}

void Yv12ColumnConverter::Scalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int from,
                                 uint32_t* dst) const {
  for (int i = from; i < static_cast<int>(columns_.size()); ++i) {
    const int x = columns_[i];
    const Bgr px = PixelOf(y[x], u[x / 2], v[x / 2]);
    // As a little-endian word this gives the same bytes as RowToRgb32, so pixels from both can
    // stand side by side in one row.
    dst[i] = 0xFF000000u | (uint32_t{px.r} << 16) | (uint32_t{px.g} << 8) | px.b;
  }
}

// dst_stride counts pixels: 640 becomes 1920 bytes. A negative height writes the picture
// bottom-up. The result is 0 even when a null pointer or a width of 0 or less means nothing is
// converted.
int Yv12ToRgb24(uint8_t* dst, int dst_stride, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                int y_stride, int uv_stride, int width, int height) {
  if (!dst || !y || !u || !v || width <= 0) return 0;
  const Yv12Picture src{y, u, v, y_stride, uv_stride, width, std::abs(height)};
  Yv12ToBgr24(src, dst, static_cast<ptrdiff_t>(dst_stride) * 3, height < 0);
  return 0;
}

}  // namespace vexo
