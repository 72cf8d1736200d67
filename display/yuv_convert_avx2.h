// AVX2 row kernels of the 24-bit and 32-bit conversions: the SSE2 kernel on
// 32 pixels a step, for processors that have AVX2. Same contract as the SSE2
// kernels.
#pragma once

#include <cstdint>

#include "display/shuffles.h"

namespace vexo {

// The 24-bit and 32-bit kernels convert two rows sharing one chroma row (y1
// and dst1 may repeat y0 and dst0).
int RowPairToBgr24Avx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width);
int RowPairToRgb32Avx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width);
// One 32-bit row with the chroma row that covers it.
int RowToRgb32Avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);
// One 32-bit row of a picture halved across: pixel i from y[2 * i], u[i], v[i].
int RowHalvedToRgb32Avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                         int width);
// The pixels at luma.count columns of one row, their luma samples picked
// by `luma` and their chroma samples by `chroma` (both planned); returns how
// many it did.
int RowPickedToRgb32Avx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, const Shuffles& luma,
                         const Shuffles& chroma, uint8_t* dst);
// The words.count words of a row of converted pixels that `words` (planned,
// with one or two windows) picks; returns how many it did.
int PickWordsAvx2(const uint32_t* row, const Shuffles& words, uint32_t* dst);

}  // namespace vexo
