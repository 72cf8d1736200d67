// Bounds-checked little-endian reads from a byte span.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace fenu {

template <typename T>
std::optional<T> ReadLE(std::span<const uint8_t> bytes, size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));  // hosts are little-endian
  return value;
}

inline bool Fits(std::span<const uint8_t> bytes, size_t offset, size_t length) {
  return offset <= bytes.size() && bytes.size() - offset >= length;
}

}  // namespace fenu
