/*
 * Turns a recorder's fixed-size field into UTF-8: the bytes are cut at the NUL or field end, kept
 * if they already are UTF-8, and otherwise converted from GB18030.
 */
#include "app/playback/device_text.h"

#include <iconv.h>

#include <QString>
#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool IsUtf8(const std::string& text) {
  const QByteArray bytes =
      QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
  // Invalid bytes decode to U+FFFD, which encodes as EF BF BD, so the round trip no longer
  // matches.
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

std::string FromGb18030(const std::string& text) {
  iconv_t converter = iconv_open("UTF-8", "GB18030");
  if (converter == reinterpret_cast<iconv_t>(-1)) return QString::fromUtf8(text).toStdString();
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    const size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    // E2BIG only means the buffer is full; iconv has advanced in and inLeft, so the loop resumes
    // there.
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An invalid or cut sequence: one replacement per byte skipped.
    out += kReplacement;
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  return out;
}

}  // namespace

std::string DeviceFieldText(const char* field, size_t fieldSize) {
  if (!field) return {};
  const std::string text(field, strnlen(field, fieldSize));
  return IsUtf8(text) ? text : FromGb18030(text);
}
