/*
 * Pins down the text class through its edge cases: formatting, bounds, editing, searching and
 * comparing, followed by the date formatters that write into it. Several tests reuse one object
 * through a chain of edits, so an expectation there depends on the steps before it.
 */
#include "base/text_string.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/date_text.h"

TEST(TextFormat, SizedFromTheFormattedLength) {
  CTextString text;
  EXPECT_EQ(text.Format("%4d-%02d-%02d", 2013, 1, 2), 10);
  EXPECT_STREQ(text.GetString(), "2013-01-02");
  // Far longer than any estimate from the format alone.
  const std::string longText(100000, 'q');
  // Besides the long text there are 49 characters: three of punctuation before the number field, 5
  // for "1.500", 40 for the padded field and one closing bracket, less the one bracket already
  // among the three; that is 4 + 5 + 40.
  EXPECT_EQ(text.Format("<%s|%.3f|%-40d>", longText.c_str(), 1.5, 7), 100000 + 49);
  EXPECT_EQ(std::string(text.GetString()),
            "<" + longText + "|1.500|7" + std::string(39, ' ') + ">");
  EXPECT_EQ(text.Format("%0300d", 5), 300);
  // The text itself as an argument.
  text = "abc";
  // Both arguments point into the text being replaced, so they must be read completely before it
  // is overwritten.
  EXPECT_EQ(text.Format("%s%s", text.GetString(), text.GetString()), 6);
  EXPECT_STREQ(text.GetString(), "abcabc");
  EXPECT_EQ(text.Format(nullptr), -1);
  EXPECT_STREQ(text.GetString(), "abcabc");
  // An empty result is a success with length 0, distinct from the -1 of a null format.
  EXPECT_EQ(text.Format("%s", ""), 0);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(TextAccess, IndexOutOfRangeThrows) {
  CTextString text("abcde");
  EXPECT_EQ(text.GetAt(4), 'e');
  text.SetAt(0, 'A');
  EXPECT_EQ(text[0], 'A');
  // 5 equals the length, so it is the first index past the end.
  for (int bad : {5, -1, 100}) {
    try {
      text.GetAt(bad);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "invalid string position");
    }
    EXPECT_THROW(text.SetAt(bad, 'x'), std::out_of_range);
  }
  EXPECT_TRUE(CTextString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(TextEdit, ReplaceRemoveTrimAndCase) {
  CTextString time("10:05:07");
  time.Replace(':', '-');
  EXPECT_STREQ(time.GetString(), "10-05-07");
  time.Replace('0', '0');
  EXPECT_STREQ(time.GetString(), "10-05-07");

  CTextString text("aaa");
  text.Replace("a", "aa");  // searching goes on behind the inserted text
  EXPECT_STREQ(text.GetString(), "aaaaaa");
  text.Replace("", "x");
  text.Replace(nullptr, "x");
  EXPECT_STREQ(text.GetString(), "aaaaaa");
  text = "x-y-z";
  EXPECT_EQ(text.Remove('-'), 2);
  EXPECT_STREQ(text.GetString(), "xyz");
  // "xyz" becomes "x12yz"; position 99 is clipped to the end, giving "x12yz!"; deleting two from
  // the front leaves "2yz!", and the delete at 50 does nothing.
  text.Insert(1, "12");
  text.Insert(99, '!');
  text.Delete(0, 2);
  text.Delete(50, 1);
  EXPECT_STREQ(text.GetString(), "2yz!");

  text = "ababx";
  text.TrimLeft("ab");
  EXPECT_STREQ(text.GetString(), "x");
  text = "xxhixx";
  text.TrimLeft('x');
  text.TrimRight('x');
  EXPECT_STREQ(text.GetString(), "hi");
  // The first matching character is at 4, but the last four characters begin at 8, so nothing is
  // removed.
  text = "path.ini.ini";
  text.TrimRight(".ini");  // the first '.', 'i' or 'n' must sit 4 before the end
  EXPECT_STREQ(text.GetString(), "path.ini.ini");
  text = "abc.";
  text.TrimRight(".");
  EXPECT_STREQ(text.GetString(), "abc");
  text = "a.b.";
  text.TrimRight(".");  // an earlier '.' stops it
  EXPECT_STREQ(text.GetString(), "a.b.");
  text = "ab";
  // The explicit length of 4 matters: a C-string comparison would stop at the first padding NUL.
  EXPECT_EQ(std::string(text.SetLength(4), 4), std::string("ab\0\0", 4));
  text.TrimRight();
  EXPECT_EQ(text.GetLength(), 2);
  text = "MiXed-9";
  text.MakeUpper();
  EXPECT_STREQ(text.GetString(), "MIXED-9");
  text.MakeLower();
  EXPECT_STREQ(text.GetString(), "mixed-9");
}

TEST(TextSearchAndCompare, Cases) {
  const CTextString text("one two one");
  EXPECT_EQ(text.Find('o'), 0);
  EXPECT_EQ(text.Find('o', 1), 6);
  EXPECT_EQ(text.Find("one", 1), 8);
  EXPECT_EQ(text.Find('q'), -1);
  EXPECT_EQ(text.Find('o', 50), -1);
  EXPECT_EQ(text.ReverseFind('o'), 8);
  EXPECT_EQ(text.ReverseFind("two"), 4);
  EXPECT_EQ(text.FindOneOf("wt"), 4);
  EXPECT_EQ(text.FindNotOneOf("one "), 4);
  EXPECT_EQ(text.ReverseFindNotOneOf("e"), 9);

  EXPECT_EQ(CTextString("abc").Compare("abd"), -1);
  EXPECT_EQ(CTextString("\xC3").Compare("a"), 1);  // byte-wise, not signed char
  EXPECT_EQ(CTextString("ABC").CompareNoCase("abc"), 0);
  // The first two letters match after folding, so the shorter text sorts first.
  EXPECT_LT(CTextString("ab").CompareNoCase("ABC"), 0);
  EXPECT_TRUE(CTextString("a") < "b");
  // With the literal on the left, C++20 reverses the operands of the class's <=> operator.
  EXPECT_TRUE("b" > CTextString("a"));
  EXPECT_TRUE("a" == CTextString("a"));
  EXPECT_TRUE(CTextString("a") != CTextString("b"));
  EXPECT_TRUE(CTextString("a") <= CTextString("a"));

  // Evaluated from the left, each + has a CTextString operand, so no plain char arithmetic takes
  // place.
  const CTextString sum = 'x' + CTextString("y") + "z" + 'w';
  EXPECT_STREQ(sum.GetString(), "xyzw");
  EXPECT_STREQ(("<" + sum).GetString(), "<xyzw");
}

TEST(DateText, Formats) {
  SYSTEMTIME t{};
  t.wYear = 2013;
  t.wMonth = 1;
  t.wDay = 2;
  t.wHour = 10;
  t.wMinute = 5;
  t.wSecond = 7;
  CTextString text;
  FormatDateTime(text, t);
  EXPECT_STREQ(text.GetString(), "2013-01-02 10:05:07");
  FormatDate(text, t);
  EXPECT_STREQ(text.GetString(), "2013-01-02");
  FormatNow(text);
  // Only the length can be fixed for the current time: 10 for the date, a space and 8 for the
  // time.
  EXPECT_EQ(text.GetLength(), 19);
}
