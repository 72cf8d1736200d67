/*
 * Checks the HTML that describes a vehicle and the map that shows it. The popup tests compare
 * BuildVehiclePopup() with exact text, in the default and in a Turkish locale, and with markup
 * characters in the driver's name. The fixture hosts a CGMap in a real window with no tile source,
 * then reads colours from a grab of that window at points converted from longitude and latitude.
 * The map library is started before a map is made and shut down after the map is freed.
 */
#include "app/playback/g_map.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <filesystem>

#include "app/core/setting.h"
#include "app/playback/gps_text.h"
#include "app/playback/tests/playback_test_env.h"
#include "app/ui/qt_native_window.h"
#include "platform/map/map_widget.h"
#include "platform/map/tile_source.h"

namespace {

using namespace map_colours;

// The unit flag 1 gives mp/h and 0 gives km/h. A speed of 1055 is expected as 10.50, so its last
// digit does not show.
GpsRecord Sample(double longitude, double latitude) {
  GpsRecord gps{};
  gps.valid = 1;
  gps.speedUnit = 1;
  gps.heading = 9000;  // east
  gps.speed = 1055;
  gps.longitude = longitude;
  gps.latitude = latitude;
  return gps;
}

StatusRecord Status() {
  StatusRecord status{};
  status.status[0] = 1;  // ACC on
  status.status[1] = 1;
  status.status[2] = 3;
  // The popup takes a heading from the GPS record only with this set. With an all-zero status the
  // same 9000 reads "No heading".
  status.status[5] = 1;  // heading known
  return status;
}

// The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, hence
// 0 and then 9. The popup shows neither the weekday nor the 7 milliseconds.
const SYSTEMTIME kTime{2024, 3, 0, 9, 14, 5, 7, 0};

TEST(VehiclePopup, RowsOfTheSampleInBothLocales) {
  const std::string expected =
      "<span class ='b'>Time:</span>2024-03-09 14:05:07<br/>"
      "<span class ='b'>Speed:</span>10.50 mp/h(East)<br/>"
      "<span class ='b'>Driver:</span>Ali<br/>"
      "<span class ='b'>Position:</span>138.5000000, -34.9000000<br/>"
      "<span class ='b'>Alarm:</span><br/>"
      "<span class ='b'>Status:</span>ACC on,Signal,Lamp 1,Lamp 2<br/>";
  EXPECT_EQ(BuildVehiclePopup(Sample(138.5, -34.9), Status(), kTime, "Ali"), expected);
  // The popup must read the same here, although this locale writes a decimal comma.
  const ScopedTurkishLocale turkish;
  ASSERT_TRUE(turkish.ok());
  EXPECT_EQ(BuildVehiclePopup(Sample(138.5, -34.9), Status(), kTime, "Ali"), expected);

  // Kilometres, no heading, ACC off and nothing else.
  GpsRecord gps = Sample(138.5, -34.9);
  gps.speedUnit = 0;
  const StatusRecord quiet{};
  const std::string popup = BuildVehiclePopup(gps, quiet, kTime, "");
  EXPECT_NE(popup.find("10.50 km/h(No heading)"), std::string::npos) << popup;
  EXPECT_NE(popup.find("Status:</span>ACC off<br/>"), std::string::npos) << popup;
}

TEST(VehiclePopup, TextsFromTheRecordingCannotAddMarkup) {
  const std::string driver = "<img src='file:///etc/passwd'> & \"Veli\"";
  const std::string popup = BuildVehiclePopup(Sample(1, 2), Status(), kTime, driver);
  EXPECT_EQ(popup.find("<img"), std::string::npos);
  EXPECT_NE(popup.find("&lt;img src=&#39;file:///etc/passwd&#39;&gt; &amp; &quot;Veli&quot;"),
            std::string::npos);
  // Parsing the HTML back shows that escaping loses nothing: the driver's name reads as it was
  // passed in.
  QTextDocument document;
  document.setHtml(QString::fromStdString(popup));
  EXPECT_TRUE(document.toPlainText().contains(QString::fromStdString("Driver:" + driver)));
}

class GMapTest : public testing::Test {
 protected:
  void SetUp() override {
    // The file has to be gone before the library starts.
    std::filesystem::remove(UserTileSourcePath());  // no tiles: nothing leaves the machine
    MapInitialize();
    host_.resize(400, 300);
    host_.show();
  }
  void TearDown() override {
    // Tests that have already freed the map, or never had one, come through here too, so a
    // repeated FreeMap() has to be harmless.
    map_.FreeMap();
    MapUnInitialize();
  }
  QImage Grab() { return host_.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Needs an open map, since the lookup of the child widget gives null without one. Each call
  // grabs the window anew, so it sees the latest drawing.
  QColor PixelAt(double longitude, double latitude) {
    return Grab().pixelColor(
        host_.findChild<CMapWidget*>()->ScreenPoint(longitude, latitude).toPoint());
  }
  // The differences of the three channels are added up: 10 off in each makes 30 and passes, while
  // 40 in one channel alone does not.
  static bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
  }

  CQtNativeWindow host_;
  CGMap map_;
};

TEST_F(GMapTest, WithoutAMapEveryCallIsIgnored) {
  // The longitude "east" is not a number, so no map is made and the handle stays 0. The calls that
  // follow must cope with that.
  EXPECT_FALSE(map_.InitMap(0, &host_, "east", "-34.9"));
  EXPECT_EQ(map_.GetHandle(), 0);
  EXPECT_FALSE(map_.IsLoadComplete());
  map_.InsertTrack();
  EXPECT_FALSE(map_.HasTrack());
  map_.UpdateVehicle("1.0 km/h", "138.5", "-34.9", 0, "Bus", Sample(138.5, -34.9), Status(), kTime,
                     "");
  map_.SetCenter("1", "2");
  map_.MoveWindow();
  map_.DeleteVehicle();
  map_.FreeMap();
  EXPECT_EQ(host_.findChild<CMapWidget*>(), nullptr);
}

TEST_F(GMapTest, FollowsTheVehicleAndDrawsItsTrack) {
  ASSERT_TRUE(map_.InitMap(0, &host_, "138.5", "-34.9"));
  EXPECT_TRUE(map_.IsLoadComplete());
  EXPECT_TRUE(map_.ShowToolbar());
  map_.SetAddress("/etc/passwd");  // never opened
  map_.InsertTrack();
  ASSERT_TRUE(map_.HasTrack());
  // Two samples 0.001 degrees apart give the track a line to draw. The point at 138.4995 checked
  // below lies midway between them, clear of both ends.
  for (const char* lon : {"138.4990000", "138.5000000"})
    map_.UpdateVehicle("10.5 km/h", lon, "-34.9000000", 2, "Bus 7", Sample(138.5, -34.9), Status(),
                       kTime, "Ali");
  EXPECT_TRUE(Near(PixelAt(138.4995, -34.9), kTrackLine));
  EXPECT_TRUE(Near(PixelAt(138.5, -34.9), kVehicleFill));
  // The popup of the selected vehicle stands above it.
  EXPECT_TRUE(Near(PixelAt(138.5, -34.9), kVehicleFill));
  // A point 60 pixels to the right of the vehicle and 40 above it falls on the white ground of the
  // popup.
  const QPointF at = host_.findChild<CMapWidget*>()->ScreenPoint(138.5, -34.9);
  EXPECT_TRUE(Near(Grab().pixelColor((at + QPointF(60, -40)).toPoint()), Qt::white));

  map_.DeleteTrack();
  EXPECT_FALSE(map_.HasTrack());
  EXPECT_FALSE(Near(PixelAt(138.4995, -34.9), kTrackLine));
  map_.DeleteVehicle();
  EXPECT_FALSE(Near(PixelAt(138.5, -34.9), kVehicleFill));
  // Inserted and named again at the next sample.
  map_.UpdateVehicle("", "138.5", "-34.9", 0, "Bus 7", Sample(138.5, -34.9), Status(), kTime, "");
  EXPECT_TRUE(Near(PixelAt(138.5, -34.9), kVehicleFill));
}

TEST_F(GMapTest, ReportVehicleIsPlacedWithoutInsertion) {
  ASSERT_TRUE(map_.InitMap(3, &host_, "2.35", "48.85"));
  // Unlike the test above, no UpdateVehicle() call comes first: this one call has to put the
  // vehicle on the map.
  map_.UpdateReportVehicle("", "2.3500000", "48.8500000", 0);
  EXPECT_TRUE(Near(PixelAt(2.35, 48.85), kVehicleFill));
  map_.SetCenter("2.36", "48.85");
  EXPECT_NEAR(host_.findChild<CMapWidget*>()->Center().x(), 2.36, 1e-9);
}

}  // namespace
