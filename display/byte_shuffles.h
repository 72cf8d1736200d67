// Picking the bytes at fixed offsets out of rows with vector shuffles, as the
// columns of a stretch are picked out of picture rows before only they are
// converted.
#pragma once

#include <cstdint>
#include <vector>

namespace vexo {

// Picks count bytes, 32 a step in two blocks of 16: dst[i] = row[offsets[i]].
// Each block loads `windows` runs of 16 row bytes, shuffles each through its
// mask and ORs them together. The last step ends at the last byte and may
// pick some bytes again.
struct ByteShuffles {
  int count = 0;
  // 0 when the offsets cannot be picked this way.
  int windows = 0;
  // Per step, per window, per block: where in the row the run begins.
  std::vector<int> starts;
  // Per step, per window: 16 mask bytes of each block, each the place of a
  // byte in the run or 0x80 (which gives zero) where another window has it.
  std::vector<uint8_t> masks;
};

inline constexpr int kShuffleStep = 32;

// Offsets all inside a row of row_length bytes. Needs at least one step of
// offsets and a row of at least one run.
ByteShuffles PlanByteShuffles(const std::vector<int>& offsets, int row_length);

}  // namespace vexo
