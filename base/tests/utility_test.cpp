/*
 * Covers the text, calendar, tick and trace helpers with fixed inputs, mostly at the boundaries
 * where such code tends to break: empty text, 2038, leap days, int limits and counter wrap.
 * Calendar results are usually compared as seconds, which leaves milliseconds and weekday to
 * checks of their own.
 */
#include "base/utility.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/clock.h"

namespace {

// Leaves the weekday at 0; the conversions under test work from the date fields.
SYSTEMTIME At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
              int ms = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<uint16_t>(year);
  t.wMonth = static_cast<uint16_t>(month);
  t.wDay = static_cast<uint16_t>(day);
  t.wHour = static_cast<uint16_t>(hour);
  t.wMinute = static_cast<uint16_t>(minute);
  t.wSecond = static_cast<uint16_t>(second);
  t.wMilliseconds = static_cast<uint16_t>(ms);
  return t;
}

}  // namespace

TEST(SplitString, KeepsEmptyPieces) {
  // A text with n separators gives n + 1 pieces, so "-" yields two empty pieces and the empty text
  // yields one.
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {{"2012-05-06", {"2012", "05", "06"}},
               {"a--b", {"a", "", "b"}},
               {"", {""}},
               {"-", {"", ""}},
               {"plain", {"plain"}}};
  for (const Case& c : cases) {
    std::vector<std::string> out{"kept"};
    SplitString(c.text, '-', out);
    std::vector<std::string> expected{"kept"};  // appends, never clears
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(IsAllDigits, Cases) {
  // Empty text passes because no character fails the test, whereas null is refused.
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_TRUE(IsAllDigits("0123456789"));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits("-1"));
  EXPECT_FALSE(IsAllDigits(nullptr));
  EXPECT_EQ(StringLength("abc"), 3u);
  EXPECT_EQ(StringLength(nullptr), 0u);
}

TEST(SystemTime, SecondsKeepOrderPast2038) {
  EXPECT_EQ(SystemTimeToSeconds(At(1970, 1, 1)), 0);
  // This is 2^31, one more than a signed 32-bit count of seconds can hold.
  EXPECT_EQ(SystemTimeToSeconds(At(2038, 1, 19, 3, 14, 8)), int64_t{2147483648});
  EXPECT_LT(SystemTimeToSeconds(At(2012, 12, 31, 23, 59, 59)), SystemTimeToSeconds(At(2013, 1, 1)));
  EXPECT_LT(SystemTimeToSeconds(At(2038, 1, 19, 3, 14, 7)),
            SystemTimeToSeconds(At(2038, 1, 19, 3, 14, 8)));
  EXPECT_EQ(SystemTimeToSeconds(At(2050, 12, 31, 23, 59, 59)), int64_t{2556143999});
  EXPECT_EQ(CompareSystemTime(At(2040, 2, 29), At(2037, 12, 31)), 1);
  EXPECT_EQ(CompareSystemTime(At(2037, 12, 31), At(2040, 2, 29)), -1);
  // The two times differ only in milliseconds, which the comparison ignores.
  EXPECT_EQ(CompareSystemTime(At(2013, 1, 2, 10, 0, 0, 1), At(2013, 1, 2, 10, 0, 0, 999)), 0);
}

TEST(SystemTime, DiffTruncatesTowardZero) {
  const SYSTEMTIME later = At(2013, 1, 2, 10, 0, 3, 900), earlier = At(2013, 1, 2, 10, 0, 0, 0);
  EXPECT_EQ(SystemTimeDiffSeconds(later, earlier), 3);
  // The gap is 3.9 seconds; rounding down instead of toward zero would give -4 here.
  EXPECT_EQ(SystemTimeDiffSeconds(earlier, later), -3);
  EXPECT_EQ(SystemTimeDiffSeconds(At(2040, 1, 1), At(2039, 12, 31, 23, 59, 0)), 60);
  // About 449 years is some 14 billion seconds, beyond int, so the result is held at the maximum.
  EXPECT_EQ(SystemTimeDiffSeconds(At(2050, 1, 1), At(1601, 1, 1)), std::numeric_limits<int>::max());
}

TEST(SystemTime, AddSecondsAcrossDaysYearsAndLeapDays) {
  SYSTEMTIME out{};
  // 23:59:30 plus 45 seconds is 00:00:15 on the next day, which is 29 February because 2012 is a
  // leap year.
  AddSecondsToSystemTime(out, At(2012, 2, 28, 23, 59, 30, 250), 45);
  EXPECT_EQ(SystemTimeToSeconds(out), SystemTimeToSeconds(At(2012, 2, 29, 0, 0, 15)));
  EXPECT_EQ(out.wMilliseconds, 250);
  EXPECT_EQ(out.wDayOfWeek, 3);  // Wednesday
  AddSecondsToSystemTime(out, At(2013, 1, 1, 0, 0, 5), -10);
  EXPECT_EQ(SystemTimeToSeconds(out), SystemTimeToSeconds(At(2012, 12, 31, 23, 59, 55)));
  // 365 days are 31536000 seconds, which fits an int, and no leap day lies between the two dates.
  AddSecondsToSystemTime(out, At(2038, 1, 19, 3, 14, 7), 86400 * 365);
  EXPECT_EQ(SystemTimeToSeconds(out), SystemTimeToSeconds(At(2039, 1, 19, 3, 14, 7)));
  SYSTEMTIME same = At(2020, 1, 1);
  AddSecondsToSystemTime(same, same, 1);  // output may be the input
  EXPECT_EQ(same.wSecond, 1);
  // 30 February is not a date, so the input is expected back without the added second.
  const SYSTEMTIME invalid = At(2013, 2, 30);
  AddSecondsToSystemTime(out, invalid, 1);
  EXPECT_EQ(SystemTimeToSeconds(out), SystemTimeToSeconds(invalid));
}

TEST(Ticks, ElapsedAcrossTheWrap) {
  // Start just below 2^32 and now just after the wrap: the measured interval
  // is one tick less than the plain difference.
  EXPECT_TRUE(IsTickElapsedAt(100, 150, 50));
  EXPECT_FALSE(IsTickElapsedAt(100, 149, 50));
  EXPECT_TRUE(IsTickElapsedAt(200, 100, 1000000));  // now < start always counts as elapsed
  const uint32_t now = platform::GetTickCount();
  EXPECT_TRUE(IsTickElapsed(now, 0));
  EXPECT_FALSE(IsTickElapsed(now, 3600000));
  // A start "in the future" is a wrapped counter: now - start - 1 wraps to
  // the distance travelled through 2^32.
  EXPECT_TRUE(IsTickElapsed(now + 10, 0xFFFFFFF0u - 20));
  // If no tick has passed, the distance is 2^32 - 11, or 0xFFFFFFF5, which is above the previous
  // interval but below this one.
  EXPECT_FALSE(IsTickElapsed(now + 10, 0xFFFFFFFFu));
}

TEST(DebugTrace, QuietUnlessAskedAndCapped) {
  testing::internal::CaptureStderr();
  DebugTrace("hidden %d", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  setenv("TARNVIEW_DEBUG_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  // The 512-byte buffer keeps 511 characters and a NUL; the newline is added when printing.
  DebugTrace("%s", std::string(600, 'z').c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(511, 'z') + "\n");
  // The environment belongs to the whole process, so the variable must not remain for other tests.
  unsetenv("TARNVIEW_DEBUG_TRACE");
}
