// An output file of a writer: appends, patches of fixed fields, and the
// first error kept for the caller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

class CFileSink {
 public:
  ~CFileSink();
  bool Open(const std::string& path, std::string* error);
  bool Append(std::span<const uint8_t> bytes, std::string* error);
  bool PatchAt(uint64_t offset, std::span<const uint8_t> bytes, std::string* error);
  bool Close(std::string* error);
  uint64_t Size() const { return size_; }

 private:
  bool Fail(const char* what, std::string* error);

  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t size_ = 0;
};
