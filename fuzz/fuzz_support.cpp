/*
 * Gives the fuzz targets a private place for their input files and a way to draw numbers from an
 * input's tail. WriteInput obtains the folder through Folder(), whose first call creates it and
 * redirects the environment, so a target should do this before it opens a reader.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {
namespace {

struct PrivateFolder {
  PrivateFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnview-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern + "/";
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      const std::string folder = path + name;
      std::filesystem::create_directories(folder);
      setenv(name, folder.c_str(), 1);
    }
  }
  ~PrivateFolder() {
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

const std::string& Folder() {
  static PrivateFolder folder;
  return folder.path;
}

std::string WriteInput(const std::string& name, std::span<const uint8_t> bytes) {
  const std::string path = Folder() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
  return path;
}

uint64_t TailReader::Take(size_t bytes) {
  uint64_t value = 0;
  // The last byte becomes the most significant: a tail of F8 2A 00 00 gives 0x2AF8, or 11,000. A
  // short input yields fewer bytes, and an empty one zero.
  for (size_t i = 0; i < bytes && size_ > 0; ++i) value = value << 8 | data_[--size_];
  return value;
}

}  // namespace fuzz
