// The standard output of a shell command line, for tests that check files
// with the ffmpeg CLI.
#pragma once

#include <cstdio>
#include <string>

// "popen failed" when the command could not be started.
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}
