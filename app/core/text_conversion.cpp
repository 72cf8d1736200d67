/*
 * Converts between UTF-16 and UTF-8 one code point at a time and shortens text only between
 * characters. Malformed input never stops a conversion: it becomes U+FFFD, so callers get no error
 * signal. NextUtf8 is the one decoder; CutUtf8 and WideToAnsi use it merely to find where each
 * character ends.
 */
#include <cstring>

#include "app/core/shell_utility.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one character at text[i] and moves i past it.
char32_t NextUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // A byte that does not continue the sequence is left unread, so decoding resumes at it: E2 41
    // gives U+FFFD and then 'A'.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      return kReplacement;
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values above the Unicode range. C0 80 decodes to 0,
  // which is below kMin[1] = 0x80, and so becomes U+FFFD.
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

}  // namespace

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair and skips its second half: D83D DE00 gives 0x10000 + 0xF400 + 0x200
      // = 0x1F600. A half without its partner falls to the next branch.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string CutUtf8(std::string_view text, size_t maxChars) {
  size_t i = 0;
  // maxChars counts code points, not bytes, and a malformed sequence counts as one.
  for (size_t n = 0; n < maxChars && i < text.size(); ++n) NextUtf8(text, i);
  return std::string(text.substr(0, i));
}

// Writes UTF-8, always NUL-terminated when there is a buffer, and returns the bytes before the
// NUL.
size_t WideToAnsi(std::u16string_view text, size_t size, char* buffer) {
  if (!buffer || size == 0) return 0;
  const std::string utf8 = WideToUtf8(text);
  size_t keep = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t next = i;
    NextUtf8(utf8, next);
    // With size 3 a three-byte character is dropped whole, because next = 3 leaves no byte for the
    // terminator.
    if (next >= size) break;  // room for the NUL
    keep = i = next;
  }
  std::memcpy(buffer, utf8.data(), keep);
  buffer[keep] = '\0';
  return keep;
}
