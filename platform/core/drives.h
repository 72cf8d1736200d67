// The drives of this machine: the mounted file systems that hold files (a
// block device, and the root whatever holds it), read from the kernel's
// mount table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Drive {
  std::string path;      // the mount point, without a trailing '/' (except "/")
  bool optical = false;  // a CD or DVD file system
};

// The drives of a mount table in the /proc/self/mounts form, in its order,
// each mount point once; octal escapes (\040 for a space) are decoded.
std::vector<Drive> ParseMountTable(std::string_view table);

// ParseMountTable of /proc/self/mounts; empty when it cannot be read.
std::vector<Drive> ListDrives();

}  // namespace platform
