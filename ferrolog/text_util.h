// Locale-independent text helpers shared by the library's parts.
#pragma once

#include <string>
#include <string_view>

namespace ferrolog {

// Callers may pass null where a text is expected: it reads as empty.
inline const char* NonNull(const char* text) { return text ? text : ""; }

// Letters compare without regard to case (ASCII only, whatever the locale).
bool EqualsNoCase(std::string_view a, std::string_view b);

// Text for the XML log: valid UTF-8 with no control character other than tab,
// LF and CR; anything else becomes U+FFFD, so the log stays well-formed.
std::string XmlSafeText(std::string_view text);

// Element content: '&', '<' and '>' as references (also breaks any "]]>").
std::string XmlEscape(std::string_view text);

// Attribute value in double quotes: also '"' as a reference.
std::string XmlEscapeAttribute(std::string_view text);

// Text inside a character-data section: a "]]>" in it is split across two
// sections so that it cannot end the section early.
std::string CdataEscape(std::string_view text);

// A case name in the XML record: '&' as '+', '<' as '(' and '>' as ')'.
std::string XmlCaseName(std::string_view name);

}  // namespace ferrolog
