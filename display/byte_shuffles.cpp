/*
 * Plans how to gather bytes at arbitrary offsets with 16-byte loads and shuffles. It first finds
 * how many loads the widest block needs, then writes run starts and masks in the order step,
 * window, block. A reader of the plan must follow that same order.
 */
#include "display/byte_shuffles.h"

#include <algorithm>

namespace vexo {
namespace {

constexpr int kRun = 16;

}  // namespace

ByteShuffles PlanByteShuffles(const std::vector<int>& offsets, int row_length) {
  ByteShuffles plan;
  const int count = static_cast<int>(offsets.size());
  if (count < kShuffleStep || row_length < kRun) return plan;
  plan.count = count;
  // With 40 offsets there are two steps; the second is pulled back to end at the last offset, so
  // the blocks begin at 0, 16, 8 and 24.
  const int blocks = 2 * ((count + kShuffleStep - 1) / kShuffleStep);
  auto block_at = [&](int block) {
    return std::min(block / 2 * kShuffleStep, count - kShuffleStep) + block % 2 * kRun;
  };
  for (int block = 0; block < blocks; ++block) {
    const auto first = offsets.begin() + block_at(block);
    const auto [low, high] = std::minmax_element(first, first + kRun);
    // A spread of 15 fits one run, 16 needs two.
    plan.windows = std::max(plan.windows, (*high - *low) / kRun + 1);
  }
  for (int pair = 0; pair < blocks; pair += 2) {
    for (int window = 0; window < plan.windows; ++window) {
      for (int block = pair; block < pair + 2; ++block) {
        const auto first = offsets.begin() + block_at(block);
        // Runs past the end of the row slide back inside it; they then
        // overlap, and a byte two runs hold comes the same from either.
        const int start =
            std::min(*std::min_element(first, first + kRun) + window * kRun, row_length - kRun);
        plan.starts.push_back(start);
        for (int i = 0; i < kRun; ++i) {
          const int place = first[i] - start;
          plan.masks.push_back(place >= 0 && place < kRun ? static_cast<uint8_t>(place) : 0x80);
        }
      }
    }
  }
  return plan;
}

}  // namespace vexo
