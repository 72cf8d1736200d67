// Picking the elements at fixed offsets out of rows with vector shuffles: the
// bytes of the columns of a stretch out of picture rows before only they are
// converted, or the converted pixels of a grown row out of the row converted
// once.
#pragma once

#include <cstdint>
#include <vector>

namespace vexo {

// Picks count elements a step at a time, each step in blocks of one run:
// dst[i] = row[offsets[i]]. Each block loads `windows` runs of the row,
// shuffles each through its mask and ORs them together. The last step ends
// at the last element and may pick some elements again.
struct Shuffles {
  int count = 0;
  // 0 when the offsets cannot be picked this way.
  int windows = 0;
  // Per step, per window, per block: where in the row the run begins.
  std::vector<int> starts;
  // Per step, per window: a byte for each element of each block, the place of
  // the element in the run or 0x80 (which gives zero) where another window
  // has it.
  std::vector<uint8_t> masks;
};

// Bytes: 32 a step in two blocks of 16.
inline constexpr int kByteShuffleStep = 32;
// 32-bit words: 8 a step in one block of 8.
inline constexpr int kWordShuffleStep = 8;

// Offsets all inside a row of row_length elements. Need at least one step of
// offsets and a row of at least one run.
Shuffles PlanByteShuffles(const std::vector<int>& offsets, int row_length);
Shuffles PlanWordShuffles(const std::vector<int>& offsets, int row_length);

}  // namespace vexo
