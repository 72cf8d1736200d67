// Little-endian appends and patches for the writers' fixed layouts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// Builds a binary record in one growing byte vector. The append calls add at the end, while PutAt
// and PutTextAt overwrite at an absolute offset, so a length can be patched once the data behind
// it is known. T is copied as raw object bytes, so it has to be a trivially copyable type.
class ByteWriter {
 public:
  template <typename T>
  void Put(T value) {
    const size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T));
    std::memcpy(bytes_.data() + at, &value, sizeof(T));  // hosts are little-endian
  }
  void PutBytes(std::span<const uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }
  void PutText(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void PutZeros(size_t count) { bytes_.resize(bytes_.size() + count, 0); }
  // Writes value over the bytes at offset, growing the buffer when needed.
  template <typename T>
  void PutAt(size_t offset, T value) {
    if (bytes_.size() < offset + sizeof(T)) bytes_.resize(offset + sizeof(T), 0);
    std::memcpy(bytes_.data() + offset, &value, sizeof(T));
  }
  // Writes at most field bytes and no terminator. A text shorter than the field leaves the
  // remaining bytes as they were.
  void PutTextAt(size_t offset, std::string_view text, size_t field) {
    if (bytes_.size() < offset + field) bytes_.resize(offset + field, 0);
    std::memcpy(bytes_.data() + offset, text.data(), std::min(text.size(), field));
  }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
