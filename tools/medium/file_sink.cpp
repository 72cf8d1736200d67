/*
 * Wraps a C stdio file opened for binary writing and turns a failed call into a message with the
 * path and the system's reason. Open comes first, and Append keeps the running size that writers
 * use as the offset of their next frame.
 */
#include "tools/medium/file_sink.h"

#include <cerrno>
#include <cstring>

CFileSink::~CFileSink() {
  if (file_) std::fclose(file_);
}

bool CFileSink::Fail(const char* what, std::string* error) {
  *error = std::string(what) + " " + path_ + ": " + std::strerror(errno);
  return false;
}

bool CFileSink::Open(const std::string& path, std::string* error) {
  path_ = path;
  size_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  return file_ ? true : Fail("cannot create", error);
}

bool CFileSink::Append(std::span<const uint8_t> bytes, std::string* error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return Fail("cannot write", error);
  size_ += bytes.size();
  return true;
}

bool CFileSink::PatchAt(uint64_t offset, std::span<const uint8_t> bytes, std::string* error) {
  // Ends with a seek to the end so that the next Append continues there. The size stays as it is,
  // because a patch overwrites existing bytes.
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
      std::fseek(file_, 0, SEEK_END) != 0) {
    return Fail("cannot write", error);
  }
  return true;
}

bool CFileSink::Close(std::string* error) {
  const int rc = std::fclose(file_);
  // Cleared even after a failure, since fclose must not be called twice on one stream.
  file_ = nullptr;
  return rc == 0 ? true : Fail("cannot close", error);
}
