// The shipped default configuration against the configuration table: every
// section and key of the table with its default, and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/core/profile_file.h"

namespace {

// One expected setting. A null value means that the key must exist but its content is not
// compared, while an empty string demands a key that is there and empty.
struct Key {
  const char* section;
  const char* key;
  const char* value;
};

// Values are kept as the text in the file, numbers too. A key added to or taken from the shipped
// configuration needs the same change here, because the test compares in both directions.
const Key kTable[] = {
    {"PRODUCT", "VERSION", "1"},
    {"LANGUAGE", "LANG", "2"},
    {"MAP", "TYPE", "0"},
    {"MAP", "FIXGPS", "0"},
    {"MAP", "CARTIMEOUT", "2000"},
    {"MAP", "TRACKGPS", "0"},
    {"MAP", "ADDR", ""},
    {"MAP", "LONGITUDE", "138.5169759"},
    {"MAP", "LATITUDE", "-34.9245035"},
    {"VIDEO", "RGB16", "0"},
    {"VIDEO", "WATERMARK", "0"},
    {"VIDEO", "IOALARM", "1"},
    {"VIDEO", "OSDLEFT", "60"},
    {"VIDEO", "OSDTOP", "70"},
    {"VIDEO", "OSDPOS", "1"},
    {"VIDEO", "ACC", "0"},
    {"VIDEO", "ACCOSDLEFT", "60"},
    {"VIDEO", "ACCOSDTOP", "70"},
    {"VIDEO", "ACCOSDPOS", "0"},
    {"VIDEO", "DRIVER", "0"},
    {"VIDEO", "DRIVEROSDLEFT", "60"},
    {"VIDEO", "DRIVEROSDTOP", "70"},
    {"VIDEO", "DRIVEROSDPOS", "0"},
    {"VIDEO", "FILMMODE", "1"},
    {"VIDEO", "WNDNUM", "2"},
    {"VIDEO", "VIDEOPARAM0", "0"},
    {"VIDEO", "VIDEOPARAM1", "0"},
    {"VIDEO", "VIDEOPARAM2", "0"},
    {"VIDEO", "VIDEOPARAM3", "0"},
    {"VIDEO", "VIDEOPARAM4", "0"},
    {"VIDEO", "VIDEOPARAM5", "0"},
    {"VIDEO", "VIDEOPARAM6", "0"},
    {"VIDEO", "VIDEOPARAM7", "0"},
    {"VIDEO", "SATURATION", "0"},
    {"VIDEO", "HUE", "0"},
    {"VIDEO", "BRIGHTNESS", "0"},
    {"VIDEO", "CONTRAST", "0"},
    {"VIDEO", "VIDEOCONVERT", "0"},
    {"VIDEO", "ShowMap", "1"},
    {"VIDEO", "ShowCurve", "1"},
    {"CONFIG", "PATH", ""},
    {"CONFIG", "LAST_FOLDER", ""},
    {"SYSTEM", "AUTOCHK", "1"},
    {"CHEAKSTAT", "N1", "1"},
    {"CHEAKSTAT", "N2", "1"},
    {"CHEAKSTAT", "N3", "1"},
    {"CHEAKSTAT", "N4", "1"},
    {"CHEAKSTAT", "N5", "1"},
    {"CHEAKSTAT", "N6", "1"},
    {"CHEAKSTAT", "N7", "1"},
    {"CHEAKSTAT", "N8", "1"},
    {"CHEAKSTAT", "N9", "1"},
    {"CHEAKSTAT", "N10", "1"},
    {"CHEAKSTAT", "N11", "1"},
    {"CHEAKSTAT", "N12", "1"},
    {"CONVERT", "TOWFRAMEDIFTIME", "300000"},
    {"PASSWORD", "SAVE", "1"},
    {"Picker", "ShowPicker", "1"},
    {"Picker", "HidePicker", "0"},
    {"LOG", "OperateLogColor", "0"},
    {"LOG", "AlarmLogColor", "255"},
    {"LOG", "SystemLogColor", "2263842"},
    {"LOG", "LAST_FOLDER", ""},
    {"APP", "title", "Player"},
    // Settings that hold what was built in: the administrator's default
    // password and the key of the remembered-password file.
    {"ACCOUNT", "ADMINPASSWORD", "418257"},
    {"PASSWORD", "SCRAMBLE", nullptr},
};

// The language list is data, not defaults: its number and its file and
// display names per language.
bool IsLanguageListKey(const std::string& section, const std::string& key) {
  // rfind with position 0 is a test for a beginning, so FILE2 or NAME10 passes whatever its
  // number. LANG does not match and therefore has its row in the table.
  return section == "LANGUAGE" &&
         (key == "COUNT" || key.rfind("FILE", 0) == 0 || key.rfind("NAME", 0) == 0);
}

TEST(PlayerIniTest, ShippedDefaultsAreTheTableAndNothingElse) {
  // The file is parsed on its own, without the settings class, so a default that the program fills
  // in by itself cannot hide a missing key.
  platform::ProfileFile file;
  // Read from the source folder, not from a user's or an installed copy that may have been
  // changed. Without the file the rest would have nothing to check, so the test stops here.
  ASSERT_TRUE(file.Load(std::string(TARNVIEW_SOURCE_DIR) + "/app/core/data/Player.ini"));
  // Holds section and key as a pair, since the same key may stand in two sections: LAST_FOLDER is
  // in CONFIG and in LOG.
  std::set<std::pair<std::string, std::string>> known;
  for (const Key& k : kTable) {
    known.emplace(k.section, k.key);
    const auto value = file.Find(k.section, k.key);
    // Find tells a missing key from an empty one, as for ADDR in MAP. The assertion has to stop
    // the test, because the value is dereferenced below.
    ASSERT_TRUE(value.has_value()) << k.section << " " << k.key << " is missing";
    if (k.value) {
      // Compared as text, character by character: "2000.0" would fail for CARTIMEOUT although the
      // number is the same.
      EXPECT_EQ(*value, k.value) << k.section << " " << k.key;
    }
  }
  // The other direction: walks through all that the file holds and reports what neither the table
  // nor the language list accounts for. The loop goes on after a failure, so one run names every
  // surplus key.
  for (const std::string& section : file.SectionNames()) {
    for (const std::string& key : file.KeyNames(section)) {
      EXPECT_TRUE(known.count({section, key}) || IsLanguageListKey(section, key))
          << section << " " << key << " is not in the table";
    }
  }
  // The table sets LANG to 2, and this ties that number to a language: renumbering the list
  // without changing the default would fail here. A missing key gives an empty string and fails as
  // well.
  EXPECT_EQ(file.Find("LANGUAGE", "FILE2").value_or(""), "english");
}

}  // namespace
