// What every fuzz target shares: the readers under test take paths, so each
// input is written to a file in a folder private to the fuzzing process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fuzz {

// The process's private folder (ending with '/'), made on first use and
// removed when the process ends normally. HOME and the XDG folders point
// into it, so that no reader's log or setting reaches the real user's files.
const std::string& Folder();

// Writes bytes to Folder() + name, replacing what was there; the full path.
std::string WriteInput(const std::string& name, std::span<const uint8_t> bytes);

// Takes values from the end of the input, so that the leading bytes stay
// the file the seeds made: a fuzzer that changes the tail steers seeks and
// steps without spoiling the file.
class TailReader {
 public:
  TailReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Take(size_t bytes);
  std::span<const uint8_t> Rest() const { return {data_, size_}; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz
