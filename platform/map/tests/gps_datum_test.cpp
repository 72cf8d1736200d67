#include "platform/map/gps_datum.h"

#include <gtest/gtest.h>

#include "platform/map/web_mercator.h"

namespace {

TEST(GpsDatum, NamesOfTheData) {
  EXPECT_EQ(ParseMapDatum("WGS-84"), MapDatum::kWgs84);
  EXPECT_EQ(ParseMapDatum("gcj-02"), MapDatum::kGcj02);
  EXPECT_EQ(ParseMapDatum("BD-09"), MapDatum::kBd09);
  EXPECT_EQ(ParseMapDatum("WGS84"), std::nullopt);
  EXPECT_EQ(ParseMapDatum(""), std::nullopt);
}

TEST(GpsDatum, ShiftsInsideChinaOnlyAndForwardOnly) {
  double lon, lat;
  // Outside China GCJ-02 equals WGS-84.
  Wgs84ToGcj02(138.5, -34.9, lon, lat);
  EXPECT_EQ(lon, 138.5);
  EXPECT_EQ(lat, -34.9);
  // In Beijing the published shifts are some hundred metres to the east and
  // north, and BD-09 adds about 0.0065 / 0.006 degrees on top.
  double gcjLon, gcjLat, bdLon, bdLat;
  Wgs84ToGcj02(116.3912, 39.9073, gcjLon, gcjLat);
  EXPECT_GT(gcjLon - 116.3912, 0.004);
  EXPECT_LT(gcjLon - 116.3912, 0.008);
  EXPECT_GT(gcjLat - 39.9073, 0.0005);
  EXPECT_LT(gcjLat - 39.9073, 0.003);
  Gcj02ToBd09(gcjLon, gcjLat, bdLon, bdLat);
  EXPECT_NEAR(bdLon - gcjLon, 0.0065, 0.001);
  EXPECT_NEAR(bdLat - gcjLat, 0.006, 0.001);

  EXPECT_TRUE(ConvertDatum(MapDatum::kWgs84, MapDatum::kBd09, 116.3912, 39.9073, lon, lat));
  EXPECT_EQ(lon, bdLon);
  EXPECT_EQ(lat, bdLat);
  EXPECT_TRUE(ConvertDatum(MapDatum::kGcj02, MapDatum::kGcj02, 1.5, 2.5, lon, lat));
  EXPECT_EQ(lon, 1.5);
  EXPECT_FALSE(ConvertDatum(MapDatum::kBd09, MapDatum::kGcj02, 116.4, 39.9, lon, lat));
  EXPECT_EQ(lon, 116.4);
  EXPECT_EQ(lat, 39.9);
}

TEST(WebMercator, ProjectsAsTheTileServersDo) {
  // Zoom 1 is a 512-pixel world: (0, 0) in its middle.
  EXPECT_EQ(LonLatToWorld(0, 0, 1), QPointF(256, 256));
  EXPECT_NEAR(LonLatToWorld(-180, kMaxLatitude, 3).y(), 0, 1e-6);
  // Adelaide at zoom 16 lies in tile 57999 / 39561 (the tile servers' numbering).
  const QPointF world = LonLatToWorld(138.6, -34.93, 16);
  EXPECT_EQ(int(world.x()) / kTileSize, 57999);
  EXPECT_EQ(int(world.y()) / kTileSize, 39561);
  const QPointF back = WorldToLonLat(world, 16);
  EXPECT_NEAR(back.x(), 138.6, 1e-9);
  EXPECT_NEAR(back.y(), -34.93, 1e-9);
  // Latitudes beyond the square are held at its edge.
  EXPECT_EQ(LonLatToWorld(0, 89, 2).y(), LonLatToWorld(0, kMaxLatitude, 2).y());
}

TEST(WebMercator, RoundScaleAndGridSteps) {
  EXPECT_NEAR(MetresPerPixel(0, 0), 156543.03, 0.01);
  struct {
    double metresPerPixel, expected;
  } scales[] = {{1.0, 100}, {2.39, 200}, {10, 1000}, {0.3, 20}, {4500, 500000}};
  for (const auto& c : scales) EXPECT_DOUBLE_EQ(ScaleBarMetres(c.metresPerPixel, 120), c.expected);
  struct {
    double pixelsPerDegree, expected;
  } steps[] = {{46603, 0.005}, {120, 1}, {100, 2}, {1, 10}, {1200, 0.1}};
  for (const auto& c : steps) EXPECT_DOUBLE_EQ(GridStepDegrees(c.pixelsPerDegree, 120), c.expected);
}

}  // namespace
