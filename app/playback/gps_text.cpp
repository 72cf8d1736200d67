/*
 * Turns raw GPS, speed, heading and sensor values into display texts and chart levels, and
 * recognises recordings and events by name or number. The functions keep no state between calls:
 * map type and coordinate correction are read from CSetting on each call, texts from CLanguage and
 * CRecordAlarmLangMgr. FixedText is the common number formatter under the coordinates.
 */
#include "app/playback/gps_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/core/language.h"
#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/setting.h"
#include "platform/core/dir_listing.h"
#include "platform/map/map_api.h"

namespace {

constexpr int kAlarmText = 10160;

std::string Text(int id) { return CLanguage::GetInstance()->GetText(id); }

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  // Keeps the iterator subtraction below inside text; only ASCII letters are folded.
  if (text.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

}  // namespace

std::string FixedText(double value, int decimals) {
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

bool FormatCoordinates(std::string& longitude, const GpsRecord& gps, std::string& latitude) {
  if (!gps.valid) return false;
  // Start as the raw position, which is what the map types without a conversion show.
  double lon = gps.longitude, lat = gps.latitude;
  const CSetting& setting = *CSetting::GetInstance();
  if (setting.GetMapType() == 3)
    MAP_ConvertGps(0, gps.longitude, gps.latitude, 2, &lon, &lat);
  else if (setting.GetMapType() == 0 && setting.GetFixGps())
    MAP_FixGps(gps.longitude, gps.latitude, &lon, &lat);
  longitude = FixedText(lon, 7);
  latitude = FixedText(lat, 7);
  return true;
}

std::string FormatSpeed(int tenths, bool mph) {
  // The sign once, in front: "%d.%d" would write -15 as "-1.-5".
  const std::string sign = tenths < 0 ? "-" : "";
  const int magnitude = std::abs(tenths);
  return sign + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10) +
         (mph ? " mp/h" : " km/h");
}

// Adding 22 rounds to the nearest sector: 22 degrees gives 0, 23 gives 1. The mask wraps the top
// of the circle, so 338 gives 8 and then 0, north again.
int HeadingToSector(int degrees) { return ((degrees + 22) / 45) & 7; }

double SensorLevel(int16_t raw, int16_t scale) {
  if (scale <= 0) return 127;
  // Negated in int: -32768 must turn positive.
  const int negated = -static_cast<int>(raw);
  // Positive raw values go below the middle: raw equal to scale gives 101.6, raw equal to -scale
  // gives 152.4. Beyond about five scale steps the level is held at 0 or 255.
  return std::clamp(negated / static_cast<double>(scale) * 25.4 + 127, 0.0, 255.0);
}

bool IsAlarmRecordingName(std::string_view path) {
  size_t separator = path.rfind('/');
  // A backslash counts only when the path has no '/'. A bare file name without any separator is
  // never an alarm recording.
  if (separator == std::string_view::npos) separator = path.rfind('\\');
  if (separator == std::string_view::npos) return false;
  const std::string_view name = path.substr(separator + 1);
  // The length test comes first and keeps both indexes in range.
  return name.size() == 26 && name[9] == '-' && name[18] != 'N';
}

void ListRecordingFiles(const std::string& folder, std::vector<std::string>& list) {
  std::vector<platform::DirEntry> entries;
  platform::ListFolder(folder, "H********-************.***", entries);
  for (const platform::DirEntry& entry : entries) {
    if (entry.isDirectory) continue;
    // The pattern leaves the extension open, so it is checked here, in either case.
    if (EndsWithNoCase(entry.name, ".avi") || EndsWithNoCase(entry.name, ".264"))
      list.push_back(folder + entry.name);
  }
}

std::string FormatEventTypeText(int type, std::string_view inputName) {
  if (type >= 1001 && type <= 1008) {
    const std::string name =
        inputName.empty() ? "I/O_" + std::to_string(type - 1000) : std::string(inputName);
    return name + " " + Text(kAlarmText);
  }
  switch (type) {
    case 1017:
      return Text(10024);
    case 1018:
      return Text(10025);
    case 1019:
      return Text(10026);
    case 1020:
      return Text(10038);
    default: {
      // Its record-type name, else its number: no two types read alike.
      const std::string name = CRecordAlarmLangMgr::GetInstance()->GetTypeName(type);
      return name.empty() ? Text(kAlarmText) + " " + std::to_string(type) : name;
    }
  }
}
