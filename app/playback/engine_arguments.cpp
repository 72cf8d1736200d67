/*
 * Prepares fixed-size path slots and per-channel flag arrays for the engine; a path that does not
 * fit is refused.
 */
#include "app/playback/engine_arguments.h"

#include <algorithm>
#include <cstring>

#include "base/utility.h"

bool MakePathSlot(const std::string& path, PathSlot& slot) {
  slot.fill('\0');
  // The slot is zeroed first, so a refused path leaves it empty.
  if (!FitsPathBuffer(path)) return false;
  std::memcpy(slot.data(), path.data(), path.size());
  return true;
}

bool MakePathTable(std::span<const std::string> paths, std::vector<PathSlot>& table) {
  table.assign(paths.size(), PathSlot{});
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!MakePathSlot(paths[i], table[i])) return false;
  }
  return true;
}

std::vector<int> ChannelFlags(std::span<const int> flags, int count) {
  // A negative count gives an empty array; flags beyond count are dropped.
  std::vector<int> all(static_cast<size_t>(std::max(count, 0)), 0);
  std::copy_n(flags.begin(), std::min(flags.size(), all.size()), all.begin());
  return all;
}
