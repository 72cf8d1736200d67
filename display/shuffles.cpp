/*
 * Turns a list of element offsets into run starts and shuffle masks. PlanShuffles first finds how
 * many windows the most spread-out block needs, then writes starts and masks in step, window,
 * block order; the two public functions only choose the run length and the blocks per step.
 */
#include "display/shuffles.h"

#include <algorithm>

namespace vexo {
namespace {

Shuffles PlanShuffles(const std::vector<int>& offsets, int row_length, int run, int blocks) {
  Shuffles plan;
  const int count = static_cast<int>(offsets.size());
  const int step = run * blocks;
  if (count < step || row_length < run) return plan;
  plan.count = count;
  const int all_blocks = blocks * ((count + step - 1) / step);
  auto block_at = [&](int block) {
    // The last step is pulled back to end at the last element. With 40 bytes and a step of 32, the
    // second step begins at 8 instead of 32, so elements 8 to 31 are picked twice.
    return std::min(block / blocks * step, count - step) + block % blocks * run;
  };
  for (int block = 0; block < all_blocks; ++block) {
    const auto first = offsets.begin() + block_at(block);
    const auto [low, high] = std::minmax_element(first, first + run);
    // Offsets 20 apart with a run of 16 need 20 / 16 + 1 = 2 windows. The largest need applies to
    // every block, which keeps the layout of starts and masks regular.
    plan.windows = std::max(plan.windows, (*high - *low) / run + 1);
  }
  for (int step_block = 0; step_block < all_blocks; step_block += blocks) {
    for (int window = 0; window < plan.windows; ++window) {
      for (int block = step_block; block < step_block + blocks; ++block) {
        const auto first = offsets.begin() + block_at(block);
        // Runs past the end of the row slide back inside it; they then
        // overlap, and an element two runs hold comes the same from either.
        const int start =
            std::min(*std::min_element(first, first + run) + window * run, row_length - run);
        plan.starts.push_back(start);
        for (int i = 0; i < run; ++i) {
          const int place = first[i] - start;
          plan.masks.push_back(place >= 0 && place < run ? static_cast<uint8_t>(place) : 0x80);
        }
      }
    }
  }
  return plan;
}

}  // namespace

Shuffles PlanByteShuffles(const std::vector<int>& offsets, int row_length) {
  return PlanShuffles(offsets, row_length, 16, 2);
}

Shuffles PlanWordShuffles(const std::vector<int>& offsets, int row_length) {
  return PlanShuffles(offsets, row_length, kWordShuffleStep, 1);
}

}  // namespace vexo
