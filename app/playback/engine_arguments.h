// What the engine wrappers hand the engine besides handles: path tables of
// MAX_PATH slots and per-channel flag arrays.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/win_types.h"

using PathSlot = std::array<char, MAX_PATH>;

// One zero-filled slot per path; false when a path does not fit its slot
// (it is refused, never cut).
bool MakePathTable(std::span<const std::string> paths, std::vector<PathSlot>& table);
bool MakePathSlot(const std::string& path, PathSlot& slot);

// One flag for every channel of a group of count channels: the caller's
// flags from channel 0, 0 for the channels they do not reach. The engine
// reads one flag per channel, so a shorter array must never reach it.
std::vector<int> ChannelFlags(std::span<const int> flags, int count);
