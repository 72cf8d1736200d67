// Opening a file named by a medium for reading. A name can stand for a FIFO
// or a device, whose open or first read waits for ever: only a regular file
// (or a link to one) is opened.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// A read-only, close-on-exec descriptor of the regular file at path, or -1
// (errno EINVAL when path names something else).
int OpenRegularFile(const std::string& path);

// The same file as a stdio stream ("rb"); null on failure.
std::FILE* OpenRegularFileStream(const std::string& path);

}  // namespace platform
