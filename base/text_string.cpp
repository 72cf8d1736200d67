/*
 * Carries out the text operations on a single std::string and translates between its conventions
 * and those of the class: size_t positions become ints with -1 for not found, and null C text
 * mostly counts as empty. Bounds are checked while an index is still signed, before the cast to
 * size_t. The binary operators copy the left side and then go through +=, so they share its null
 * handling.
 */
#include "base/text_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Building a std::string from a null pointer is undefined, so null is turned into "" first.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Independent of the locale; bytes of multi-byte UTF-8 characters pass through unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int ToPosition(size_t found) { return found == std::string::npos ? -1 : static_cast<int>(found); }

}  // namespace

CTextString::CTextString(const char* text) : text_(OrEmpty(text)) {}

CTextString::CTextString(char c) : text_(1, c) {}

CTextString& CTextString::operator=(const char* text) {
  text_ = OrEmpty(text);
  return *this;
}

CTextString& CTextString::operator=(char c) {
  text_.assign(1, c);
  return *this;
}

char CTextString::GetAt(int index) const {
  // Must precede the cast, which would turn -1 into a huge index; the index of the final NUL is
  // refused too.
  if (index < 0 || index >= GetLength()) throw std::out_of_range("invalid string position");
  return text_[static_cast<size_t>(index)];
}

void CTextString::SetAt(int index, char c) {
  if (index < 0 || index >= GetLength()) throw std::out_of_range("invalid string position");
  text_[static_cast<size_t>(index)] = c;
}

int CTextString::Format(const char* format, ...) {
  if (!format) return -1;
  va_list args, again;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs its own copy, and each return path
  // must end both lists.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return -1;
  }
  // Format into a buffer of its own: the arguments may point into text_.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, again);
  va_end(again);
  // Assigning by length keeps any NUL that a %c argument put in the middle.
  text_.assign(buffer.data(), static_cast<size_t>(length));
  return length;
}

int CTextString::Compare(const char* text) const {
  // std::string::compare promises only a sign, which is reduced here to -1, 0 or 1.
  const int result = text_.compare(OrEmpty(text));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CTextString::CompareNoCase(const char* text) const {
  const char* other = OrEmpty(text);
  const size_t otherLength = std::strlen(other);
  for (size_t i = 0; i < text_.size() && i < otherLength; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    const auto a = static_cast<unsigned char>(FoldAscii(text_[i]));
    const auto b = static_cast<unsigned char>(FoldAscii(other[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return text_.size() < otherLength ? -1 : (text_.size() > otherLength ? 1 : 0);
}

int CTextString::Find(char c, int start) const {
  // A start equal to the length is allowed: a character is not found there, but empty text is
  // found at that position.
  if (start < 0 || start > GetLength()) return -1;
  return ToPosition(text_.find(c, static_cast<size_t>(start)));
}

int CTextString::Find(const char* text, int start) const {
  if (!text || start < 0 || start > GetLength()) return -1;
  return ToPosition(text_.find(text, static_cast<size_t>(start)));
}

int CTextString::ReverseFind(char c) const { return ToPosition(text_.rfind(c)); }

int CTextString::ReverseFind(const char* text) const {
  return text ? ToPosition(text_.rfind(text)) : -1;
}

int CTextString::FindOneOf(const char* set) const {
  return ToPosition(text_.find_first_of(OrEmpty(set)));
}

int CTextString::FindNotOneOf(const char* set) const {
  // With a null or empty set every character qualifies, so non-empty text gives 0, where FindOneOf
  // gives -1.
  return ToPosition(text_.find_first_not_of(OrEmpty(set)));
}

int CTextString::ReverseFindNotOneOf(const char* set) const {
  return ToPosition(text_.find_last_not_of(OrEmpty(set)));
}

void CTextString::Replace(char from, char to) {
  if (from == to) return;
  for (char& c : text_)
    if (c == from) c = to;
}

void CTextString::Replace(const char* from, const char* to) {
  // An empty from would match at every position and the loop would never end.
  if (!from || !to || !*from || std::strcmp(from, to) == 0) return;
  const size_t fromLength = std::strlen(from), toLength = std::strlen(to);
  // Resuming behind the inserted text makes "a" to "aa" turn "aaa" into six letters and stop,
  // instead of matching its own output forever.
  for (size_t at = text_.find(from); at != std::string::npos; at = text_.find(from, at + toLength))
    text_.replace(at, fromLength, to);
}

int CTextString::Remove(char c) {
  const size_t before = text_.size();
  std::erase(text_, c);
  return static_cast<int>(before - text_.size());
}

void CTextString::Delete(int position, int count) {
  // erase throws for a position past the end, hence the guard; a count that is too large is
  // clipped by erase itself.
  if (position < 0 || count <= 0 || position >= GetLength()) return;
  text_.erase(static_cast<size_t>(position), static_cast<size_t>(count));
}

// Goes through C text, so inserting a NUL character adds nothing.
void CTextString::Insert(int position, char c) { Insert(position, std::string(1, c).c_str()); }

void CTextString::Insert(int position, const char* text) {
  if (!text) return;
  // A negative position means the front and one past the end means the end, because insert would
  // throw there.
  const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), text_.size());
  text_.insert(at, text);
}

void CTextString::MakeUpper() {
  for (char& c : text_)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void CTextString::MakeLower() {
  for (char& c : text_) c = FoldAscii(c);
}

void CTextString::TrimLeft(char c) {
  // When the text holds nothing but c, no other character is found and all of it goes.
  const size_t first = text_.find_first_not_of(c);
  text_.erase(0, first == std::string::npos ? text_.size() : first);
}

void CTextString::TrimRight(char c) {
  const size_t last = text_.find_last_not_of(c);
  text_.erase(last == std::string::npos ? 0 : last + 1);
}

void CTextString::TrimLeft(const char* text) {
  // Empty text would match the front forever without removing anything.
  if (!text || !*text) return;
  const size_t length = std::strlen(text);
  while (text_.compare(0, length, text) == 0) text_.erase(0, length);
}

void CTextString::TrimRight(const char* text) {
  if (!text || !*text) return;
  const size_t length = std::strlen(text);
  for (;;) {
    // text serves as a set of characters here. For "abc." and ".", the first hit is 3 = 4 - 1, so
    // one character is cut; for "a.b." it is 1, not 3, and the loop ends. The size test comes
    // first because the unsigned subtraction would wrap.
    const size_t first = text_.find_first_of(text);
    if (first == std::string::npos || text_.size() < length || first != text_.size() - length)
      return;
    text_.erase(first);
  }
}

const char* CTextString::SetLength(int length) {
  // The returned pointer holds only until the text is next changed.
  text_.resize(length < 0 ? 0 : static_cast<size_t>(length), '\0');
  return text_.c_str();
}

CTextString& CTextString::operator+=(const CTextString& other) {
  text_ += other.text_;
  return *this;
}

CTextString& CTextString::operator+=(const char* text) {
  text_ += OrEmpty(text);
  return *this;
}

CTextString& CTextString::operator+=(char c) {
  text_ += c;
  return *this;
}

CTextString operator+(const CTextString& a, const CTextString& b) {
  CTextString sum(a);
  return sum += b;
}

CTextString operator+(const CTextString& a, const char* b) {
  CTextString sum(a);
  return sum += b;
}

CTextString operator+(const char* a, const CTextString& b) {
  CTextString sum(a);
  return sum += b;
}

CTextString operator+(const CTextString& a, char b) {
  CTextString sum(a);
  return sum += b;
}

CTextString operator+(char a, const CTextString& b) {
  CTextString sum(a);
  return sum += b;
}
