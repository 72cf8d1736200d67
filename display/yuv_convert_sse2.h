// SSE2 row kernels of the conversions. Each converts the leading pixels of one
// row in steps of 16 and returns how many it did; the caller finishes the row
// with the scalar code, which computes the same bytes.
#pragma once

#include <cstdint>

namespace vexo {

int RowToBgr24Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);
int RowToRgb32Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);
int RowToUyvySse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst, int width);
int RowToRgb565Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                    int width);

}  // namespace vexo
