// Narrow (UTF-8) text with the operations of the classic string classes:
// printf-style formatting, character replacement, trimming, case changes
// and comparisons. Positions and lengths are ints; -1 means not found.
#pragma once

#include <compare>
#include <string>

class CTextString {
 public:
  CTextString() = default;
  CTextString(const char* text);  // NOLINT: converts like the C text it holds; null is empty
  explicit CTextString(char c);
  CTextString(const CTextString&) = default;
  CTextString& operator=(const CTextString&) = default;
  CTextString& operator=(const char* text);
  CTextString& operator=(char c);
  virtual ~CTextString() = default;

  const char* GetString() const { return text_.c_str(); }
  // Direct access to the characters (GetLength() of them, then a NUL).
  char* GetBuffer() { return text_.data(); }
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  // An index outside 0 .. GetLength() - 1 throws std::out_of_range
  // "invalid string position".
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char c);

  // Formats printf-style into the text, sized from the formatted length.
  // Returns that length, or -1 when format is null or the arguments cannot
  // be formatted (the text is then unchanged).
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Byte-wise comparisons (negative, 0, positive); a null text is empty.
  int Compare(const char* text) const;
  int Compare(const CTextString& other) const { return Compare(other.GetString()); }
  // Letters A-Z match a-z; other bytes compare as they are.
  int CompareNoCase(const char* text) const;
  int CompareNoCase(const CTextString& other) const { return CompareNoCase(other.GetString()); }

  // Searching from start; -1 when not found or start is out of range.
  int Find(char c, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  int ReverseFind(char c) const;
  int ReverseFind(const char* text) const;
  int FindOneOf(const char* set) const;
  int FindNotOneOf(const char* set) const;
  int ReverseFindNotOneOf(const char* set) const;

  void Replace(char from, char to);
  // Replaces every occurrence of from by to, searching on after each
  // inserted text; nothing when either is null, from is empty, or they are
  // equal.
  void Replace(const char* from, const char* to);
  // Removes every occurrence of c; returns how many went.
  int Remove(char c);
  // Positions and counts outside the text are clipped to it.
  void Delete(int position, int count = 1);
  void Insert(int position, char c);
  void Insert(int position, const char* text);
  void MakeUpper();
  void MakeLower();
  void TrimLeft(char c);
  void TrimRight(char c);
  // Removes trailing NUL characters (as SetLength may leave them).
  void TrimRight() { TrimRight('\0'); }
  // Removes text from the front as long as the string begins with it.
  void TrimLeft(const char* text);
  // As long as the first character that is any of text's characters sits
  // exactly strlen(text) before the end, removes the last strlen(text).
  void TrimRight(const char* text);
  // Pads with NUL characters or cuts to length (a negative length is 0).
  const char* SetLength(int length);

  CTextString& operator+=(const CTextString& other);
  CTextString& operator+=(const char* text);
  CTextString& operator+=(char c);

  friend bool operator==(const CTextString& a, const CTextString& b) { return a.Compare(b) == 0; }
  friend bool operator==(const CTextString& a, const char* b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CTextString& a, const CTextString& b) {
    return a.Compare(b) <=> 0;
  }
  friend std::strong_ordering operator<=>(const CTextString& a, const char* b) {
    return a.Compare(b) <=> 0;
  }

 private:
  std::string text_;
};

CTextString operator+(const CTextString& a, const CTextString& b);
CTextString operator+(const CTextString& a, const char* b);
CTextString operator+(const char* a, const CTextString& b);
CTextString operator+(const CTextString& a, char b);
CTextString operator+(char a, const CTextString& b);
