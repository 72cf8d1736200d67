/*
 * Turns arbitrary bytes into text an XML document can hold, and compares ASCII text without regard
 * to case. XmlSafeText does the groundwork by replacing what XML forbids, and the escaping
 * functions work on its result. They look only for ASCII characters, which never occur inside a
 * multi-byte UTF-8 sequence, so no character is cut.
 */
#include "ferrolog/text_util.h"

namespace ferrolog {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  // Leads 0xC0 and 0xC1 could only start overlong forms. The raised lower bounds after 0xE0 and
  // 0xF0 exclude the same, and the bound after 0xF4 stops at U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // This must come before the following bytes are read, since indexing past the end of a view is
  // undefined.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  // U+FFFE and U+FFFF are not XML characters.
  if (length == 3 && lead == 0xEF && byte(i + 1) == 0xBF && byte(i + 2) >= 0xBE) return 0;
  return length;
}

// The search resumes after the match in the source, so a replacement that itself contains the
// pattern is not replaced again. The pattern must not be empty, or the loop would never advance.
std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return out.append(text.substr(start));
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string XmlSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
      out += kReplacement;
      // Only one byte is skipped, so a good character right after a broken lead byte is kept.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  for (const char c : XmlSafeText(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string XmlEscapeAttribute(std::string_view text) {
  // Quotes come last; replaced earlier, the ampersand of their reference would be escaped again.
  return Replace(XmlEscape(text), "\"", "&quot;");
}

std::string CdataEscape(std::string_view text) {
  return Replace(XmlSafeText(text), "]]>", "]]]]><![CDATA[>");
}

std::string XmlCaseName(std::string_view name) {
  std::string out = XmlSafeText(name);
  for (char& c : out) {
    if (c == '&') c = '+';
    if (c == '<') c = '(';
    if (c == '>') c = ')';
  }
  return out;
}

}  // namespace ferrolog
