// Maps fetching tiles from a tile server on the loopback interface.
#include <gtest/gtest.h>

#include <QNetworkDiskCache>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/core/paths.h"
#include "platform/map/map_api.h"
#include "platform/map/tests/map_test_host.h"
#include "platform/map/tests/tile_server.h"
#include "platform/map/tile_fetcher.h"
#include "platform/map/web_mercator.h"

namespace {

using namespace map_colours;

constexpr double kLon = 138.6;
constexpr double kLat = -34.93;

// The tiles a width x height view centred on (kLon, kLat) at zoom 16 touches,
// as request paths.
QSet<QString> TilesInView(int width, int height) {
  const double n = std::ldexp(1.0, 16);
  const double phi = kLat * M_PI / 180;
  const double cx = (kLon + 180) / 360 * n * 256;
  const double cy = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * n * 256;
  QSet<QString> tiles;
  for (int x = int(std::floor((cx - width / 2.0) / 256));
       x <= int(std::floor((cx + width / 2.0 - 1) / 256)); ++x)
    for (int y = int(std::floor((cy - height / 2.0) / 256));
         y <= int(std::floor((cy + height / 2.0 - 1) / 256)); ++y)
      tiles.insert(QString("/16/%1/%2.png").arg(x).arg(y));
  return tiles;
}

// What the process has read through read calls, from sockets as from files
// (/proc/self/io); -1 when unknown.
qint64 BytesRead() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);)
    if (line.starts_with("rchar:")) return std::stoll(line.substr(6));
  return -1;
}

class MapTilesTest : public testing::Test {
 protected:
  void TearDown() override {
    MAP_UnInitialize();
    WriteUserTileSources("");
  }

  // A map on the server with a drawn track and the vehicle on it.
  int OpenMap(TestHost& host, const TestTileServer& server) {
    UseTileServer(server.UrlTemplate());
    MAP_Initialize();
    int handle = 0;
    const std::u16string lon = U(std::to_string(kLon)), lat = U(std::to_string(kLat));
    EXPECT_EQ(MAP_InitMap(0, &host, 16, lon.c_str(), lat.c_str(), 0, u"default", &handle), MAP_OK);
    int track = 0;
    MAP_TKInsertTrack(handle, &track);
    MAP_TKPushPoint(track, u"138.599", u"-34.93");
    MAP_TKPushPoint(track, lon.c_str(), lat.c_str());
    MAP_TKDrawPoint(track);
    MAP_UpdateVehicle(handle, 0, lon.c_str(), lat.c_str(), 2, 0, u"", u"", u"");
    return handle;
  }

  // Checks the track, the vehicle and the grid line through the middle.
  static void ExpectDrawnWithoutTiles(TestHost& host) {
    const QImage image = host.Grab();
    CMapWidget* map = host.Map();
    EXPECT_LT(
        ColourDistance(image.pixelColor(map->ScreenPoint(kLon, kLat).toPoint()), kVehicleFill), 40);
    EXPECT_LT(
        ColourDistance(image.pixelColor(map->ScreenPoint(138.5993, kLat).toPoint()), kTrackLine),
        40);
    const QColor corner = image.pixelColor(5, 5);
    EXPECT_GT(ColourDistance(corner, TestTileServer::kTileColor), 100);
    EXPECT_LT(ColourDistance(corner, kLand), 20);
  }
};

TEST_F(MapTilesTest, FetchesTheTilesInViewOnceAndDrawsThem) {
  TestTileServer server(TestTileServer::Mode::kServe);
  TestHost host(480, 360);
  const int first = OpenMap(host, server);
  const QSet<QString> expected = TilesInView(480, 360);
  ASSERT_TRUE(WaitFor([&] {
    return QSet<QString>(server.Requests().begin(), server.Requests().end()) == expected;
  })) << server.Requests().join(' ').toStdString();
  // Nothing beyond the view, each tile once, the middle one first, never more
  // than two connections, and the program named.
  EXPECT_EQ(server.Requests().size(), expected.size());
  const QPointF middle = LonLatToWorld(kLon, kLat, 16) / kTileSize;
  EXPECT_EQ(server.Requests().front(),
            QString("/16/%1/%2.png").arg(int(middle.x())).arg(int(middle.y())));
  EXPECT_LE(server.MostOpenConnections(), 2);
  for (const QString& agent : server.UserAgents())
    EXPECT_TRUE(agent.startsWith("Tarnview/")) << agent.toStdString();
  ASSERT_TRUE(WaitFor([&] { return host.Grab().pixelColor(5, 5) == TestTileServer::kTileColor; }));
  // The track and vehicle lie over the tiles.
  const QImage image = host.Grab();
  EXPECT_LT(
      ColourDistance(image.pixelColor(host.Map()->ScreenPoint(kLon, kLat).toPoint()), kVehicleFill),
      40);

  // A new map of the same view is served from the disk cache.
  MAP_FreeMap(first);
  const qsizetype asked = server.Requests().size();
  TestHost again(480, 360);
  int second = 0;
  const std::u16string lon = U(std::to_string(kLon)), lat = U(std::to_string(kLat));
  ASSERT_EQ(MAP_InitMap(0, &again, 16, lon.c_str(), lat.c_str(), 0, u"default", &second), MAP_OK);
  ASSERT_TRUE(WaitFor([&] { return again.Grab().pixelColor(5, 5) == TestTileServer::kTileColor; }));
  Spin(200);
  EXPECT_EQ(server.Requests().size(), asked);
}

TEST_F(MapTilesTest, AFailingServerLeavesTheGridTrackAndVehicle) {
  TestTileServer server(TestTileServer::Mode::kFail);
  TestHost host(480, 360);
  OpenMap(host, server);
  ASSERT_TRUE(WaitFor([&] { return server.Requests().size() >= 2; }));
  Spin(300);
  ExpectDrawnWithoutTiles(host);
}

TEST_F(MapTilesTest, AServerThatNeverAnswersBlocksNothing) {
  TestTileServer server(TestTileServer::Mode::kSilent);
  TestHost host(480, 360);
  OpenMap(host, server);
  ExpectDrawnWithoutTiles(host);
  // Two requests wait; the rest stay queued rather than opening connections.
  ASSERT_TRUE(WaitFor([&] { return server.Requests().size() >= 2; }));
  Spin(300);
  EXPECT_EQ(server.Requests().size(), 2);
  EXPECT_LE(server.MostOpenConnections(), 2);
  ExpectDrawnWithoutTiles(host);
}

// A server that writes a tile padded to 50 MB at once, its length announced
// or not: however fast the answer comes, the fetcher reads no more of it than
// a tile may take, keeps none of it in the disk cache, and the map shows its
// grid.
TEST_F(MapTilesTest, AFloodingAnswerIsCutOffAsItArrives) {
  using Mode = TestTileServer::Mode;
  for (const Mode mode : {Mode::kFlood, Mode::kAnnounced}) {
    SCOPED_TRACE(mode == Mode::kFlood ? "no length" : "length announced");
    TestTileServer server(mode);
    TestHost host(480, 360);
    const qint64 before = BytesRead();
    ASSERT_GE(before, 0);
    OpenMap(host, server);
    const auto* fetcher = QCoreApplication::instance()->findChild<CTileFetcher*>();
    ASSERT_NE(fetcher, nullptr);
    const qsizetype tiles = TilesInView(480, 360).size();
    ASSERT_TRUE(WaitFor(
        [&] { return server.Requests().size() == tiles && fetcher->RequestsInFlight() == 0; },
        120000));
    // For each answer its first megabyte, and what the network library read
    // past it from the socket at once (no more than the kernel held).
    EXPECT_LT(BytesRead() - before, tiles * (qint64{4} << 20));
    ExpectDrawnWithoutTiles(host);
    QNetworkDiskCache stored;
    stored.setCacheDirectory(
        QString::fromStdString(platform::CacheFolder() + "/tarnview/map-tiles"));
    const QString origin = server.UrlTemplate().section('/', 0, 2);
    for (const QString& path : server.Requests())
      EXPECT_FALSE(stored.metaData(QUrl(origin + path)).isValid()) << path.toStdString();
    MAP_UnInitialize();
  }
}

// Hostile answers: none arrives as a tile, none is kept in the disk cache, and
// an answer without end is cut off early.
TEST(TileFetcherTest, RefusesAnswersThatAreNotTiles) {
  using Mode = TestTileServer::Mode;
  const struct {
    Mode mode;
    const char* name;
  } cases[] = {{Mode::kEndless, "endless"},
               {Mode::kBomb, "bomb"},
               {Mode::kHuge, "4096x4096"},
               {Mode::kBitmap, "bitmap"},
               {Mode::kServe, "tile"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestTileServer server(c.mode);
    // Under the size limit: refused for what it is, not for its length.
    if (c.mode != Mode::kEndless) ASSERT_LT(server.BodyBytes(), 1 << 20);
    QTemporaryDir cache;
    const QUrl url(QString(server.UrlTemplate()).replace("{z}/{x}/{y}", "16/3/5"));
    {
      CTileFetcher fetcher(cache.path(), 50 << 20);
      QSignalSpy arrived(&fetcher, &CTileFetcher::TileArrived);
      QSignalSpy failed(&fetcher, &CTileFetcher::TileFailed);
      const QObject owner;
      fetcher.SetWanted(&owner, {url});
      ASSERT_TRUE(WaitFor([&] { return arrived.size() + failed.size() == 1; }, 120000));
      EXPECT_EQ(arrived.size(), c.mode == Mode::kServe ? 1 : 0);
    }
    if (c.mode == Mode::kEndless) EXPECT_LT(server.EndlessBytesSent(), qint64{32} << 20);
    QNetworkDiskCache stored;
    stored.setCacheDirectory(cache.path());
    EXPECT_EQ(stored.metaData(url).isValid(), c.mode == Mode::kServe);
  }
}

}  // namespace
