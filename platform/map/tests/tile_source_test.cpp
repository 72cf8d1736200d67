/*
 * Checks how tile sources are read from ini files: each test hands one or two paths to
 * LoadTileSources and looks at the sources by map type. The first test reads the tiles.ini in the
 * build's binary folder, the others write small files to the temporary folder or name a path that
 * does not exist.
 */
#include "platform/map/tile_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The stream is a temporary, closed and flushed at the end of its statement, so the text is on
// disk before a test loads it. A file left by an earlier run is overwritten.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << text;
  return path;
}

TEST(TileSource, TheShippedFileNamesOneServerForEveryMapType) {
  const auto sources = LoadTileSources("", TARNVIEW_BIN_DIR "/Map/tiles.ini");
  for (const int type : kMapTypes) {
    const MapTileSource& source = sources[type];
    ASSERT_TRUE(source.HasTiles()) << type;
    EXPECT_EQ(source.TileUrl(16, 57999, 39561).toString(),
              "https://tile.openstreetmap.org/16/57999/39561.png");
    EXPECT_TRUE(source.attribution.contains("OpenStreetMap"));
    EXPECT_EQ(source.datum, MapDatum::kWgs84);
  }
}

TEST(TileSource, ThePerUserCopyWinsKeyByKey) {
  const std::string shipped =
      WriteFile("shipped-tiles.ini",
                "[Type0]\nName=A\nUrl=https://a.example/{z}/{x}/{y}.png\nAttribution=(a)\n"
                "[Type3]\nName=B\nUrl=https://b.example/{z}/{x}/{y}.png\nDatum=GCJ-02\n");
  // Section and key are written in lower case and must still override [Type3] Url, while Name and
  // Datum come from the shipped file.
  const std::string user =
      WriteFile("user-tiles.ini", "[type3]\nurl=http://127.0.0.1:9/t/{x}/{y}/{z}\n");
  const auto sources = LoadTileSources(user, shipped);
  EXPECT_EQ(sources[0].name, "A");
  EXPECT_EQ(sources[0].attribution, "(a)");
  EXPECT_EQ(sources[3].name, "B");
  EXPECT_EQ(sources[3].datum, MapDatum::kGcj02);
  // The fields are filled by name, not by position: zoom 3, x 1, y 2 ends in 1/2/3 here.
  EXPECT_EQ(sources[3].TileUrl(3, 1, 2).toString(), "http://127.0.0.1:9/t/1/2/3");
  EXPECT_FALSE(sources[1].HasTiles());
}

TEST(TileSource, SourcesThatCannotBeUsedDrawNoTiles) {
  const char* bad[] = {
      "Url=file:///etc/{z}/{x}/{y}",                     // not a server
      "Url=https://a.example/{z}/{x}.png",               // no {y}
      "Url=https:///{z}/{x}/{y}",                        // no host
      "Url=https://a.example/{z}/{x}/{y}\nDatum=NAD27",  // coordinates we cannot match
  };
  for (const char* section : bad) {
    const std::string path = WriteFile("bad-tiles.ini", std::string("[Type0]\n") + section + "\n");
    EXPECT_FALSE(LoadTileSources("", path)[0].HasTiles()) << section;
  }
  EXPECT_FALSE(LoadTileSources("", "/nonexistent/tiles.ini")[0].HasTiles());
}

}  // namespace
