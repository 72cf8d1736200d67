// SSE2 row kernels of the conversions. Each converts the leading pixels of a
// row in steps of 16 and returns how many it did; the caller finishes the row
// with the scalar code, which computes the same bytes.
#pragma once

#include <cstdint>

namespace vexo {

// The 24-bit and 32-bit kernels convert two rows sharing one chroma row (y1
// and dst1 may repeat y0 and dst0).
int RowPairToBgr24Sse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width);
int RowPairToRgb32Sse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                       uint8_t* dst0, uint8_t* dst1, int width);
// One 32-bit row with the chroma row that covers it.
int RowToRgb32Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);
// One 32-bit row of a picture halved across: pixel i from y[2 * i], u[i], v[i].
int RowHalvedToRgb32Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                         int width);
int RowToUyvySse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);
int RowToRgb565Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);

}  // namespace vexo
