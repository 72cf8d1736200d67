/*
 * Checks the shell's free functions for time, text, temporary bitmaps and the host line against
 * fixed results. Conversions that depend on the local zone run in a fixture that sets one, and the
 * caching of the host line is tested with a lookup function passed in, so it needs no name
 * service. The bitmap test works on real files in the folder those functions choose themselves.
 */
#include "app/core/shell_utility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
  // Fields that are not passed in, such as the day of the week, stay 0.
  SYSTEMTIME t{};
  t.wYear = y, t.wMonth = mo, t.wDay = d, t.wHour = h, t.wMinute = mi, t.wSecond = s;
  return t;
}

TEST(ShellUtilityTest, DurationTexts) {
  // The values sit on both sides of each change of format. Hours do not wrap at 24: 360000 / 3600
  // is 100.
  const std::pair<int, const char*> cases[] = {{0, "0s"},          {59, "59s"},
                                               {60, "01:00"},      {3599, "59:59"},
                                               {3600, "01:00:00"}, {360000, "100:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDurationShort(seconds), text);
  EXPECT_EQ(FormatSystemTime(Time(2013, 6, 1, 7, 8, 9)), "2013-06-01 07:08:09");
}

TEST(ShellUtilityTest, Calendar) {
  // 1900 divides by 100 but not by 400 and is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // A month outside 1 to 12 gives 30.
  EXPECT_EQ(DaysInMonth(2013, 13), 30);
  EXPECT_EQ(DaysInMonth(2013, 4), 30);
  EXPECT_EQ(DaysInMonth(2013, 12), 31);
  // The dates are ignored: 01:00:30 is second 3630, 23:00:00 is second 82800, and the difference
  // is -79170.
  EXPECT_EQ(SecondsBetweenTimesOfDay(Time(2000, 1, 1, 23, 0, 0), Time(2001, 1, 2, 1, 0, 30)),
            -79170);
  SYSTEMTIME t = Time(2020, 5, 6, 1, 2, 3);
  EXPECT_TRUE(ParseTimeOfDay("12:34:56", t));
  EXPECT_EQ(FormatSystemTime(t), "2020-05-06 12:34:56");
  // A text without seconds is refused and leaves the time as it was.
  EXPECT_FALSE(ParseTimeOfDay("12:34", t));
  EXPECT_EQ(FormatSystemTime(t), "2020-05-06 12:34:56");
}

class BerlinTime : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("TZ");
    // Copied at once, since the setenv below may invalidate the pointer that getenv returned.
    oldTz_ = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  void TearDown() override {
    setenv("TZ", oldTz_.c_str(), 1);
    tzset();
  }
  std::string oldTz_;
};

TEST_F(BerlinTime, ConversionsKeepTheHourAcrossDaylightSaving) {
  // Winter (UTC+1) and summer (UTC+2) noon.
  EXPECT_EQ(SystemTimeToTime(Time(2021, 1, 15, 12, 0, 0)), 1610708400);
  EXPECT_EQ(SystemTimeToTime(Time(2021, 7, 15, 12, 0, 0)), 1626343200);
  EXPECT_EQ(FormatSystemTime(TimeToSystemTime(1626343200)), "2021-07-15 12:00:00");
  EXPECT_EQ(TimeToSystemTime(1626343200).wDayOfWeek, 4);  // a Thursday
  // Adding across the spring change: 01:30 + 1 h is 03:30 local.
  EXPECT_EQ(FormatSystemTime(SystemTimeAddSeconds(Time(2021, 3, 28, 1, 30, 0), 3600)),
            "2021-03-28 03:30:00");
  // And across the autumn change: 00:30 + 3 h is 02:30 in winter time.
  EXPECT_EQ(FormatSystemTime(SystemTimeAddSeconds(Time(2021, 10, 31, 0, 30, 0), 3 * 3600)),
            "2021-10-31 02:30:00");
  // A summer time round-trips unchanged.
  const SYSTEMTIME summer = Time(2013, 8, 20, 18, 45, 10);
  EXPECT_EQ(FormatSystemTime(TimeToSystemTime(SystemTimeToTime(summer))), "2013-08-20 18:45:10");
}

TEST(ShellUtilityTest, TextConversions) {
  // The last character lies above U+FFFF: two units in UTF-16, four bytes in UTF-8.
  const std::u16string wide = u"Çince 中文 \U0001F600";
  EXPECT_EQ(WideToUtf8(wide), "Çince 中文 \xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToWide("Çince 中文 \xF0\x9F\x98\x80"), wide);
  // The literal is split because "b" would otherwise be read as part of the hex escape. The byte
  // FF cannot occur in UTF-8 and becomes U+FFFD.
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b"),
            u"a\uFFFDb");
  char buffer[8];
  // One of the 8 bytes is for the terminator. Each character takes 3, so two fit in the remaining
  // 7 and the result is 6.
  EXPECT_EQ(WideToAnsi(u"中文中文", sizeof buffer, buffer), 6u);  // no half character
  EXPECT_STREQ(buffer, "中文");
  EXPECT_EQ(WideToAnsi(u"x", 0, buffer), 0u);
  EXPECT_EQ(WideToAnsi(u"x", 4, nullptr), 0u);
  // The limit counts characters, not bytes: the result is three bytes long.
  EXPECT_EQ(CutUtf8("Türkiye", 2), "Tü");
}

TEST(ShellUtilityTest, TemporaryBitmapsStayInThePrivateFolder) {
  const std::string first = MakeTempBmpPath("cap");
  const std::string second = MakeTempBmpPath("cap");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.ends_with(".tmp.bmp"));
  // The path comes with a file already created, readable and writable by its owner alone.
  EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A prefix with a path in it is refused with an empty result.
  EXPECT_EQ(MakeTempBmpPath("../x"), "");
  const std::filesystem::path folder = std::filesystem::path(first).parent_path();
  // A folder must survive the clean-up even with a bitmap's name, whereas a file's extension
  // matches in capitals too.
  std::filesystem::create_directory(folder / "folder.bmp");
  { std::ofstream(folder / "other.txt") << "x"; }
  { std::ofstream(folder / "upper.BMP") << "x"; }
  DeleteTempBitmaps();
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(folder / "upper.BMP"));
  EXPECT_TRUE(std::filesystem::exists(folder / "other.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder / "folder.bmp"));
}

TEST(ShellUtilityTest, HostText) {
  const std::string text = GetHostText();
  EXPECT_TRUE(text.starts_with("computer: Host ")) << text;
  EXPECT_NE(text.find(",IP "), std::string::npos);
  EXPECT_EQ(GetHostText(), text);
}

// A failed lookup (no name service at start-up) is not kept for the run.
TEST(ShellUtilityTest, HostTextKeepsOnlyASuccessfulLookup) {
  int lookups = 0;
  bool found = false;
  // A result other than 0 means failure, and the name and addresses are then left empty.
  const HostLookup lookup = [&](std::string& name, std::vector<std::string>& addresses) {
    ++lookups;
    if (!found) return 1;
    name = "car-pc";
    addresses = {"10.0.0.7", "10.0.0.8"};
    return 0;
  };
  std::string cache;
  EXPECT_EQ(HostText(cache, lookup), "computer: Host ,IP ");
  found = true;
  // Only the first address is used.
  EXPECT_EQ(HostText(cache, lookup), "computer: Host car-pc,IP 10.0.0.7");
  found = false;
  EXPECT_EQ(HostText(cache, lookup), "computer: Host car-pc,IP 10.0.0.7");
  // Three calls but two lookups: the failure was not kept, and the third call was answered from
  // the cache although the lookup would have failed again.
  EXPECT_EQ(lookups, 2);
}

}  // namespace
