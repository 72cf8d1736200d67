/*
 * Checks the texts and numbers the playback windows derive from GPS samples, file names and event
 * types. Most tests run a table of inputs against exact results. The coordinate test also needs
 * the map library, started with a tile source file that gives map types their datum, and the map
 * options in the shared settings. Several checks are repeated in a Turkish locale, where printf
 * writes a decimal comma, because the texts must not change with the locale.
 */
#include "app/playback/gps_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/core/setting.h"
#include "app/playback/tests/playback_test_env.h"
#include "platform/map/gps_datum.h"
#include "platform/map/map_api.h"
#include "platform/map/tile_source.h"

namespace {

// Only a record marked valid yields coordinate texts. The fields not set here stay zero.
GpsRecord Fix(double longitude, double latitude) {
  GpsRecord gps{};
  gps.valid = 1;
  gps.longitude = longitude;
  gps.latitude = latitude;
  return gps;
}

// Prints through the current locale, so the expected texts have to be made before the Turkish one
// is switched on, or they would hold commas.
std::string Seven(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.07f", value);
  return text;
}

// The map library with type 0 tiles in GCJ-02 and type 3 tiles in BD-09.
class CorrectingMapLibrary {
 public:
  CorrectingMapLibrary() {
    const std::filesystem::path path = UserTileSourcePath();
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the library starts and reads the datums.
    std::ofstream(path) << "[Type0]\nDatum=GCJ-02\n[Type3]\nDatum=BD-09\n";
    MAP_Initialize();
  }
  ~CorrectingMapLibrary() {
    // The file is removed as well, so that a later start of the library does not find these
    // datums.
    MAP_UnInitialize();
    std::filesystem::remove(UserTileSourcePath());
  }
};

TEST(GpsText, CoordinatesByMapTypeInEveryLocale) {
  const CorrectingMapLibrary library;
  double gcjLon, gcjLat, bdLon, bdLat;
  Wgs84ToGcj02(116.3912345, 39.9073456, gcjLon, gcjLat);
  // BD-09 is defined as a further shift of GCJ-02, so the expected values are built in two steps
  // from the WGS-84 position.
  Gcj02ToBd09(gcjLon, gcjLat, bdLon, bdLat);
  struct Case {
    int type, fix;
    std::string longitude, latitude;
  } cases[] = {
      {1, 1, "116.3912345", "39.9073456"},  // type 1 is never corrected
      {0, 0, "116.3912345", "39.9073456"},
      {0, 1, Seven(gcjLon), Seven(gcjLat)},
      {3, 0, Seven(bdLon), Seven(bdLat)},
  };
  for (const bool turkish : {false, true}) {
    // The optional lets the second pass alone switch the locale, and restores it when that pass
    // ends.
    std::optional<ScopedTurkishLocale> locale;
    if (turkish) {
      locale.emplace();
      ASSERT_TRUE(locale->ok());
      char probe[16];
      std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
      ASSERT_STREQ(probe, "1,5");  // the locale really writes a comma
    }
    for (const Case& c : cases) {
      CSetting::GetInstance()->SetMapOptions(c.type, 0, c.fix);
      std::string longitude, latitude;
      ASSERT_TRUE(FormatCoordinates(longitude, Fix(116.3912345, 39.9073456), latitude));
      EXPECT_EQ(longitude, c.longitude) << c.type << " " << c.fix << " " << turkish;
      EXPECT_EQ(latitude, c.latitude) << c.type << " " << c.fix << " " << turkish;
    }
    EXPECT_EQ(FormatSpeed(1234, false), "123.4 km/h");
  }
  // A sample without fix gives no texts.
  std::string longitude = "keep", latitude = "keep";
  GpsRecord noFix = Fix(1, 2);
  noFix.valid = 0;
  // Without a fix the call returns false and leaves the caller's text as it was, here "keep".
  EXPECT_FALSE(FormatCoordinates(longitude, noFix, latitude));
  EXPECT_EQ(longitude, "keep");
  // The settings object is shared by the whole test program, so the options of the last case are
  // put back to zero.
  CSetting::GetInstance()->SetMapOptions(0, 0, 0);
}

TEST(GpsText, SpeedHeadingAndSensorLevels) {
  struct {
    int tenths;
    bool mph;
    const char* text;
  } speeds[] = {{1234, false, "123.4 km/h"},
                {5, true, "0.5 mp/h"},
                {0, false, "0.0 km/h"},
                {-15, false, "-1.5 km/h"}};
  for (const auto& c : speeds) EXPECT_EQ(FormatSpeed(c.tenths, c.mph), c.text) << c.tenths;

  // Sectors are 45 degrees wide and centred on multiples of 45. North therefore covers 338 to 22,
  // and 23 is the first whole degree of sector 1. The result wraps, so 359 is 0 and not 8.
  const int sectors[][2] = {{338, 0}, {22, 0}, {23, 1},  {359, 0},
                            {67, 1},  {68, 2}, {180, 4}, {270, 6}};
  for (const auto& c : sectors) EXPECT_EQ(HeadingToSector(c[0]), c[1]) << c[0];

  // The level is 127 - 25.4 * raw / scale, kept within 0 and 255. For example -64 / 64 is -1 and
  // gives 152.4, while -1000 / 1 would be far above 255 and is cut to it. A scale of zero or below
  // gives the level position 127 without dividing.
  struct {
    int16_t raw, scale;
    double level;
  } levels[] = {{0, 64, 127},
                {-64, 64, 152.4},
                {64, 64, 101.6},
                {-1000, 1, 255},
                {1000, 1, 0},
                {-32768, 1, 255},
                {-32768, 32767, 152.4007751701407},
                {5, 0, 127},
                {0, 0, 127},
                {-300, -4, 127}};  // no scale: level
  for (const auto& c : levels)
    EXPECT_DOUBLE_EQ(SensorLevel(c.raw, c.scale), c.level) << c.raw << "/" << c.scale;
}

TEST(GpsText, AlarmRecordingNamesAndRecordingFiles) {
  // A name counts as an alarm recording when it follows a slash or backslash and has a dash after
  // the date, then the letter A with three digits before the extension. Each false row breaks one
  // of these.
  struct {
    const char* path;
    bool alarm;
  } names[] = {
      {"/media/day/H20240101-12000000A000.264", true},
      {"/media/day/H20240101-12000000N000.264", false},
      {"D:\\day\\H20240101-12000000A000.264", true},
      {"H20240101-12000000A000.264", false},  // no separator
      {"/media/day/H20240101-12000000A00.264", false},
      {"/media/day/H20240101_12000000A000.264", false},
  };
  for (const auto& c : names) EXPECT_EQ(IsAlarmRecordingName(c.path), c.alarm) << c.path;

  const std::filesystem::path folder = std::filesystem::path(getenv("HOME")) / "recordings";
  // A directory with the name of a recording, which the listing must leave out.
  std::filesystem::create_directories(folder / "H20240101-120000000003.264");
  for (const char* name : {"H20240101-120000000001.264", "h20240101-120000000002.AVI",
                           "H20240101-120000000004.mp4", "X20240101-120000000005.264"})
    std::ofstream(folder / name) << "x";
  // Found files are appended, so an entry already in the list has to survive. The .mp4 file and
  // the name starting with X are passed over, while a small h and a capital .AVI are accepted.
  std::vector<std::string> list{"kept"};
  ListRecordingFiles(folder.string() + "/", list);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", folder.string() + "/H20240101-120000000001.264",
                                            folder.string() + "/h20240101-120000000002.AVI"}));
}

TEST(GpsText, EventTypeTexts) {
  // Types 1001, 1003 and 1008 use the given name, or I/O_ and type - 1000 if it is empty. Type
  // 1009 ignores its name. The extended alarms count from 1016, so 1017 is number 1, and 1102 is
  // device alarm 1102 - 1100 = 2. Types outside these groups show their whole number.
  struct {
    int type;
    const char* name;
    const char* text;
  } cases[] = {{1001, "Door", "Door Alarm"},   {1003, "", "I/O_3 Alarm"},
               {1008, "Çıkış", "Çıkış Alarm"}, {1009, "Door", "Alarm input 9"},
               {1017, "", "Extended alarm 1"}, {1018, "", "Extended alarm 2"},
               {1019, "", "Extended alarm 3"}, {1020, "", "Extended alarm 4"},
               {1102, "", "Device alarm 2"},   {7, "", "Alarm 7"},
               {1200, "", "Alarm 1200"}};
  for (const auto& c : cases) EXPECT_EQ(FormatEventTypeText(c.type, c.name), c.text) << c.type;
  const ScopedTurkishLocale turkish;
  // Leaving out the name works like an empty one, so the number 1002 - 1000 appears.
  EXPECT_EQ(FormatEventTypeText(1002), "I/O_2 Alarm");
}

}  // namespace
