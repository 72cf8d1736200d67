// Text helpers of utility.h.
#include "base/utility.h"

#include <sys/random.h>
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/clock.h"

bool FitsPathBuffer(const std::string& path) {
  // Strictly less, so that the terminating NUL still fits in MAX_PATH bytes.
  if (path.size() < MAX_PATH) return true;
  std::fprintf(stderr, "tarnview: path of %zu bytes exceeds the %zu-byte limit, refused: %s\n",
               path.size(), MAX_PATH - 1, path.c_str());
  return false;
}

void DebugTrace(const char* format, ...) {
  // The variable is looked up on each call, so tracing can be switched while the program runs.
  if (!format || !std::getenv("TARNVIEW_DEBUG_TRACE")) return;
  char text[512] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(stderr, "%s\n", text);
}

void ConsoleLog(const char* format, ...) {
  if (!format) return;
  SYSTEMTIME now{};
  platform::GetLocalTime(now);
  char text[513] = {};
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 512 characters; the last byte is for the NUL.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("[%04d-%02d-%02d %02d:%02d:%02d.%03d] %s\n", now.wYear, now.wMonth, now.wDay,
              now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, text);
}

size_t StringLength(const char* text) { return text ? std::strlen(text) : 0; }

bool IsAllDigits(const char* text) {
  if (!text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

void SplitString(const std::string& text, char separator, std::vector<std::string>& out) {
  size_t start = 0;
  // "a--b" gives "a" and then an empty piece; the rest, "b", is added after the loop, even when it
  // is empty.
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
}

bool NewGuidText(std::string& out) {
  unsigned char bytes[16];
  // A short read counts as failure too, and out is then left untouched.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[33];
  // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
  // text[32], hence 33 bytes.
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02X", bytes[i]);
  out.assign(text, 32);
  return true;
}
