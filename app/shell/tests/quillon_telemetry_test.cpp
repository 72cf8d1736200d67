// The main window's telemetry and map bridge: info frames posted from engine
// threads, the map hosted on the video page and following a generated group
// while it plays, the first fix, played marks and map-type changes.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "app/core/setting.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/kamuer.h"
#include "app/playback/media_libraries.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/shell/main_pages.h"
#include "app/shell/map_library_start.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/empty_pages.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/qt_native_window.h"
#include "app/video/dlg_panel_video.h"
#include "platform/core/profile_file.h"
#include "platform/map/map_widget.h"
#include "tests/support/program_test_support.h"
#include "tests/support/shell_window_env.h"
#include "tools/medium/medium_generator.h"
#include "tools/medium/telemetry.h"

namespace {

using Block = std::vector<uint8_t>;

// Copies the record's bytes as they lie in memory, so it suits only plain structs whose layout is
// exactly the one the receiver reads.
template <typename Record>
void Append(Block& block, const Record& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  block.insert(block.end(), bytes, bytes + sizeof(Record));
}

// The records follow the header in a fixed order: GPS, sensor, status. The bits 1, 2 and 4 of
// flags announce them, but flags is taken as given, so a test can announce a record that the block
// does not contain.
Block InfoBlock(uint16_t flags, const GpsRecord* gps, const SensorRecord* sensor,
                const StatusRecord* status) {
  Block block;
  Append(block, InfoBlockHeader{flags, 0});
  if (gps) Append(block, *gps);
  if (sensor) Append(block, *sensor);
  if (status) Append(block, *status);
  return block;
}

// As the engine calls it: from a thread of its own.
void DeliverFromEngineThread(const Block& block, uint64_t timeStamp, CQuillonDlg& main) {
  // The thread is joined before this returns and the block is often the caller's temporary, so the
  // callback must have copied what it needs by then. The time stamp travels in two halves:
  // 0x189ABCDEF goes as 0x89ABCDEF and 1.
  std::thread engine([&] {
    CQuillonDlg::InfoFrameCallback(0, reinterpret_cast<const InfoBlockHeader*>(block.data()),
                                   static_cast<int>(block.size()), static_cast<unsigned>(timeStamp),
                                   static_cast<unsigned>(timeStamp >> 32), &main);
  });
  engine.join();
}

// Pictures for people: TARNVIEW_SHOTS names a folder.
void SaveShot(QWidget& window, const char* name) {
  if (const char* shots = std::getenv("TARNVIEW_SHOTS"))
    window.grab().save(QString(shots) + "/" + name);
}

GpsRecord Fix(double longitude, double latitude) {
  GpsRecord gps{};
  gps.valid = 1;
  gps.heading = 9000;
  gps.longitude = longitude;
  gps.latitude = latitude;
  return gps;
}

class TelemetryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitMediaLibraries();
    InitMapLibrary();
    const MediumOptions options = SmallMediumOptions(
        (std::filesystem::temp_directory_path() / "tarnview-telemetry-medium").string(), 2, 4, 1);
    // Clears what a broken-off run may have left, so that its recordings do not mix with the new
    // ones.
    std::filesystem::remove_all(options.root);
    std::string error;
    medium_ = {};  // a repeated run starts afresh
    ASSERT_TRUE(GenerateMedium(options, medium_, &error)) << error;
    root_ = options.root + "/";
  }
  static void TearDownTestSuite() {
    UnInitMapLibrary();
    UnInitMediaLibraries();
    std::filesystem::remove_all(root_);
  }

  // [MAP] as the test needs it, read by a fresh start of the settings.
  void SetUp() override { Configure(0); }
  void TearDown() override {
    // The map type test leaves the flag set, and with it the next window would close as for a
    // restart.
    CSetting::GetInstance()->SetRestartFlag(0);
    CSetting::Release();
  }
  static void Configure(int gpsInterval) {
    CSetting* setting = CSetting::GetInstance();
    // Loaded twice: the first time to learn the path of the settings file, and again below so that
    // the keys just written take effect.
    setting->Load({"tarnview"});
    const std::string config = setting->GetConfigPath();
    const std::pair<const char*, std::string> keys[] = {
        {"TYPE", "0"},
        {"FIXGPS", "0"},
        {"TRACKGPS", "1"},
        {"CARTIMEOUT", std::to_string(gpsInterval)}};
    for (const auto& [key, value] : keys) {
      ASSERT_TRUE(platform::WriteProfileString(config, "MAP", key, value));
    }
    setting->Load({"tarnview"});
    UseEnglishTexts();
  }

  static std::vector<std::string> GroupPaths() {
    std::vector<std::string> paths;
    // Ordered by channel and not as generated, because OpenGroup takes the place in the list as
    // the channel number.
    for (int channel = 0; channel < 2; ++channel) {
      for (const GeneratedRecording& r : medium_.recordings)
        if (r.info.channel == channel) paths.push_back(r.path);
    }
    return paths;
  }

  std::unique_ptr<CQuillonDlg> ShowMain() {
    auto main = std::make_unique<CQuillonDlg>(std::make_unique<CEmptyPages>());
    main->resize(1000, 700);
    main->show();
    // Page 1 is the video page, which holds the map.
    main->ShowPage(1);
    return main;
  }
  static CEmptyTelemetry& Telemetry(CQuillonDlg& main) {
    // Holds only for windows made by ShowMain, which gets CEmptyPages; a window over CMainPages
    // must not be passed in.
    return static_cast<CEmptyPages*>(main.Pages())->telemetry;
  }
  static CMapWidget* MapOf(CQuillonDlg& main) {
    return dynamic_cast<QWidget*>(main.Pages()->MapHost())->findChild<CMapWidget*>();
  }
  static bool VehicleDrawnAt(CQuillonDlg& main, double longitude, double latitude) {
    CMapWidget* map = MapOf(main);
    const QImage picture = map->grab().toImage();
    // Looks at the one pixel where the map itself places the position. The differences of red,
    // green and blue are added and must stay below 40, so a slightly blended pixel still counts as
    // the vehicle.
    const QColor at = picture.pixelColor(map->ScreenPoint(longitude, latitude).toPoint());
    const QColor fill = map_colours::kVehicleFill;
    return std::abs(at.red() - fill.red()) + std::abs(at.green() - fill.green()) +
               std::abs(at.blue() - fill.blue()) <
           40;
  }
  // The settings hold the last position shown as text. std::stod throws on text without a number,
  // so callers first make sure that a vehicle has been shown.
  static std::pair<double, double> SavedPosition() {
    const MapSettings map = CSetting::GetInstance()->GetMapSettings();
    return {std::stod(map.longitude), std::stod(map.latitude)};
  }

  // The group's members in cells of their own, channel i in cell i.
  using PlayerCells = std::vector<std::unique_ptr<CQtNativeWindow>>;
  // The cells go into the caller's vector because the player is given their window handles, and
  // they must outlive the playing. The plug-in found for the first path serves the whole group;
  // without paths, or when no plug-in takes the name, nothing is opened.
  static bool OpenGroup(CKamuer& player, const std::vector<std::string>& paths,
                        PlayerCells& cells) {
    std::vector<HWND> windows;
    std::vector<int> channels;
    for (size_t i = 0; i < paths.size(); ++i) {
      cells.push_back(std::make_unique<CQtNativeWindow>());
      windows.push_back(cells.back().get());
      channels.push_back(static_cast<int>(i));
    }
    char plugin[48] = {};
    if (paths.empty() || _KAMU_CheckFileName(paths[0].c_str(), plugin) != 0) return false;
    player.SetPluginName(plugin);
    return player.OpenFile(paths, channels, windows, true) == 0;
  }

  static MediumResult medium_;
  static std::string root_;
};

MediumResult TelemetryTest::medium_;
std::string TelemetryTest::root_;

TEST_F(TelemetryTest, MapIsHostedOnTheVideoPage) {
  auto main = ShowMain();
  ASSERT_NE(main->Map().GetHandle(), 0);
  CMapWidget* map = MapOf(*main);
  ASSERT_NE(map, nullptr);
  const auto* host = dynamic_cast<QWidget*>(main->Pages()->MapHost());
  EXPECT_EQ(host->parentWidget(), main->Pages()->Page(1));
  // With a page of 998 by 649 this is x = 698 + 3 = 701, width 998 - 698 - 3 = 297 and height 649
  // - (194 - 60) = 515. The casts cut 698.6 and 194.7 down before the rest is reckoned.
  EXPECT_EQ(host->geometry(),
            QRect(static_cast<int>(998 * 0.7) + 3, 0, 998 - static_cast<int>(998 * 0.7) - 3,
                  649 - (static_cast<int>(649 * 0.3) - 60)));
  EXPECT_EQ(map->size(), host->size());
  QTest::qWait(300);
  SaveShot(*main, "main_window_map.png");
  main->done(IDCANCEL);
  EXPECT_EQ(main->Map().GetHandle(), 0);
}

TEST_F(TelemetryTest, InfoFramesArePostedAndShownOnTheGuiThread) {
  auto main = ShowMain();
  CEmptyTelemetry& telemetry = Telemetry(*main);
  const GpsRecord gps = Fix(138.51, 34.92);
  SensorRecord sensor{};
  sensor.x = 7;
  StatusRecord status{};
  status.speed = 1234;
  status.status[7] = 5;
  // Needs more than 32 bits, so a lost or swapped half would show in the sensor sample below.
  const uint64_t timeStamp = 0x1'89ABCDEFull;
  DeliverFromEngineThread(InfoBlock(7, &gps, &sensor, &status), timeStamp, *main);
  // Nothing of the window was touched on the engine's thread.
  EXPECT_TRUE(telemetry.speeds.empty());
  EXPECT_FALSE(MapOf(*main)->HasVehicle(0));

  ASSERT_TRUE(PumpUntil([&] { return !telemetry.speeds.empty(); }));
  // The speed of 1234 hundredths arrives as 12 whole units here and as 123 tenths below, both cut
  // and not rounded.
  EXPECT_EQ(telemetry.speeds, std::vector<int>{12});
  EXPECT_EQ(telemetry.ioSamples, std::vector<int>{5});
  ASSERT_EQ(telemetry.sensors.size(), 1u);
  EXPECT_EQ(telemetry.sensors[0], std::make_pair(int16_t{7}, timeStamp));
  EXPECT_EQ(telemetry.speedTenths, 123);
  EXPECT_EQ(telemetry.sector, 2);
  EXPECT_TRUE(MapOf(*main)->HasVehicle(0));
  EXPECT_TRUE(main->Map().HasTrack());
  EXPECT_TRUE(VehicleDrawnAt(*main, 138.51, 34.92));
  const MapSettings saved = CSetting::GetInstance()->GetMapSettings();
  EXPECT_EQ(saved.longitude, "138.5100000");
  EXPECT_EQ(saved.latitude, "34.9200000");

  main->OnPlaybackClosed();
  EXPECT_FALSE(MapOf(*main)->HasVehicle(0));
  EXPECT_FALSE(main->Map().HasTrack());
  EXPECT_EQ(telemetry.playbackClears, 1);
}

TEST_F(TelemetryTest, RecordsAreReadWithinTheirBlock) {
  auto main = ShowMain();
  CEmptyTelemetry& telemetry = Telemetry(*main);
  SensorRecord sensor{};
  sensor.x = -3;
  StatusRecord status{};
  status.speed = 5000;
  const GpsRecord gps = Fix(10, 20);
  // Sensor and status without GPS: at offsets 4 and 28.
  DeliverFromEngineThread(InfoBlock(6, nullptr, &sensor, &status), 1, *main);
  // GPS announced with the others, but the block ends after it.
  DeliverFromEngineThread(InfoBlock(7, &gps, nullptr, nullptr), 2, *main);
  // Not even a whole header.
  DeliverFromEngineThread(Block{7, 0}, 3, *main);
  // Only the second frame carries GPS, so the vehicle shows that it has been handled. The short
  // wait after it gives the third frame time to do harm, if it were read.
  ASSERT_TRUE(PumpUntil([&] { return MapOf(*main)->HasVehicle(0); }));
  QTest::qWait(50);
  ASSERT_EQ(telemetry.sensors.size(), 1u);
  EXPECT_EQ(telemetry.sensors[0].first, -3);
  // One speed only, from the first frame: the status announced in the second lies beyond the end
  // of its block and must not be read.
  EXPECT_EQ(telemetry.speeds, std::vector<int>{50});
}

TEST_F(TelemetryTest, GpsWithinTheIntervalMovesNothing) {
  Configure(600000);
  auto main = ShowMain();
  CEmptyTelemetry& telemetry = Telemetry(*main);
  const std::string saved = CSetting::GetInstance()->GetMapSettings().longitude;
  const GpsRecord gps = Fix(1, 2);
  StatusRecord status{};
  DeliverFromEngineThread(InfoBlock(5, &gps, nullptr, &status), 1, *main);
  // The frame's status brings a speed, even though it is 0. Its arrival shows that the frame was
  // handled, so the missing vehicle is no matter of waiting too little.
  ASSERT_TRUE(PumpUntil([&] { return !telemetry.speeds.empty(); }));
  EXPECT_FALSE(MapOf(*main)->HasVehicle(0));
  EXPECT_EQ(telemetry.chartUnit, -1);
  EXPECT_EQ(CSetting::GetInstance()->GetMapSettings().longitude, saved);
}

// The speed label and chart take the status sample's speed; a group that
// gives GPS samples only has them take the GPS speed instead.
TEST_F(TelemetryTest, SpeedComesFromStatusElseFromGps) {
  auto main = ShowMain();
  CEmptyTelemetry& telemetry = Telemetry(*main);
  GpsRecord gps = Fix(10, 20);
  gps.speed = 7050;
  gps.speedUnit = 1;
  StatusRecord status{};
  status.speed = 5020;
  // Clears the speeds first, so that a value left from the step before cannot pass for the new
  // one.
  const auto deliver = [&](uint16_t flags, const StatusRecord* withStatus, int speed) {
    telemetry.speeds.clear();
    DeliverFromEngineThread(InfoBlock(flags, &gps, nullptr, withStatus), 1, *main);
    return PumpUntil([&] { return !telemetry.speeds.empty() && telemetry.speeds.back() == speed; });
  };
  // GPS alone: its speed in miles an hour.
  ASSERT_TRUE(deliver(1, nullptr, 70));
  EXPECT_EQ(telemetry.speedTenths, 705);
  EXPECT_EQ(telemetry.speedUnit, 1);
  // GPS with status: only the status speed.
  ASSERT_TRUE(deliver(5, &status, 50));
  EXPECT_EQ(telemetry.speeds, std::vector<int>{50});
  EXPECT_EQ(telemetry.speedTenths, 502);
  EXPECT_EQ(telemetry.speedUnit, 0);
  // Once the group has given status samples, a GPS sample alone changes no speed.
  telemetry.speeds.clear();
  DeliverFromEngineThread(InfoBlock(1, &gps, nullptr, nullptr), 2, *main);
  DeliverFromEngineThread(InfoBlock(4, nullptr, nullptr, &status), 3, *main);
  ASSERT_TRUE(PumpUntil([&] { return !telemetry.speeds.empty(); }));
  EXPECT_EQ(telemetry.speeds, std::vector<int>{50});
  EXPECT_EQ(telemetry.speedTenths, 502);
  // The next group starts without.
  main->OnPlaybackFileOpened(FileInfo{}, "/elsewhere.264");
  ASSERT_TRUE(deliver(1, nullptr, 70));
  EXPECT_EQ(telemetry.speedTenths, 705);
}

// On the video page's charts, a status sample's speed (in hundredths) is
// shown in whole units, and a negative one as no speed.
TEST_F(TelemetryTest, StatusSpeedReachesTheChartInWholeUnitsAndNegativeSpeedsAsNone) {
  CQuillonDlg main(std::make_unique<CMainPages>());
  main.resize(1000, 700);
  main.show();
  CDlgCurve* charts = static_cast<CMainPages*>(main.Pages())->VideoPanel()->Charts();
  FileInfo info{};
  // The third field is the day of the week and the fourth the day: 1 May 2024, 07:00.
  info.start = SYSTEMTIME{2024, 5, 0, 1, 7, 0, 0, 0};
  info.durationMs = 60000;
  main.OnPlaybackFileOpened(info, "/elsewhere.264");
  StatusRecord status{};
  status.speed = 5999;
  status.status[7] = 0x01;
  DeliverFromEngineThread(InfoBlock(kInfoHasStatus, nullptr, nullptr, &status), 1000000, main);
  status.speed = -250;
  DeliverFromEngineThread(InfoBlock(kInfoHasStatus, nullptr, nullptr, &status), 2000000, main);
  // A reference to the chart's own list, so the wait below sees it grow.
  const auto& points = charts->SpeedChart()->Curve().Points();
  ASSERT_TRUE(PumpUntil([&] { return points.size() == 2; })) << points.size();
  // Cut and not rounded: 5999 hundredths give 59. The -250 after it gives 0, not -2.
  EXPECT_EQ(points[0].value, 59);
  EXPECT_EQ(points[1].value, 0);
  EXPECT_EQ(charts->SpeedChart()->Curve().GetYMax(), 209);
  EXPECT_EQ(charts->InputChart()->Lane(0).Samples().size(), 2u);
  EXPECT_EQ(charts->SpeedChart()->Scale().GetLevelName(), "5M");
  main.done(0);
}

// Played through the plug-ins and the engine, recordings with and without
// status samples show the speed the generator wrote.
TEST_F(TelemetryTest, PlayedRecordingsShowTheirSpeed) {
  const int written = SampleTelemetry(0, 0, false).speed;  // hundredths of a km/h
  for (const char* format : {"h264", "krel", "264"}) {
    SCOPED_TRACE(format);
    MediumOptions options = SmallMediumOptions(
        (std::filesystem::temp_directory_path() / "tarnview-speed-medium").string(), 1, 4, 1);
    options.formats = {format};
    std::filesystem::remove_all(options.root);
    MediumResult medium;
    std::string error;
    ASSERT_TRUE(GenerateMedium(options, medium, &error)) << error;
    ASSERT_FALSE(medium.recordings.empty());
    auto main = ShowMain();
    CEmptyTelemetry& telemetry = Telemetry(*main);
    // Declared after the window it reports to, so it is destroyed first on whatever way the pass
    // is left; its callback holds a bare pointer to the window.
    CKamuer player;
    PlayerCells cells;
    ASSERT_TRUE(OpenGroup(player, {medium.recordings[0].path}, cells));
    // Set before playing starts, so that the first info frames are not missed.
    ASSERT_TRUE(player.SetInfoFrameCallback(main.get(), &CQuillonDlg::InfoFrameCallback));
    ASSERT_TRUE(player.Play());
    ASSERT_TRUE(PumpUntil([&] { return !telemetry.speeds.empty(); }));
    player.CloseFile();
    EXPECT_EQ(telemetry.speedTenths, written / 10);
    EXPECT_EQ(telemetry.speedUnit, 0);
    // Each speed shown is compared with the one written for second 0, so a single misread sample
    // is enough to fail.
    for (int speed : telemetry.speeds) EXPECT_EQ(speed, written / 100);
    std::filesystem::remove_all(options.root);
  }
}

TEST_F(TelemetryTest, PlayingGroupMovesTheVehicleAlongItsTrack) {
  auto main = ShowMain();
  const std::vector<std::string> paths = GroupPaths();
  ASSERT_EQ(paths.size(), 2u);
  CKamuer player;
  PlayerCells cells;
  ASSERT_TRUE(OpenGroup(player, paths, cells));

  // The first fix centres the map.
  main->ShowFirstGpsPoint(player);
  const TelemetrySample first = SampleTelemetry(0, 0, false);
  EXPECT_NEAR(MapOf(*main)->Center().x(), first.longitude, 1e-6);
  EXPECT_NEAR(MapOf(*main)->Center().y(), first.latitude, 1e-6);
  EXPECT_FALSE(Telemetry(*main).positionText.empty());

  ASSERT_TRUE(player.SetInfoFrameCallback(main.get(), &CQuillonDlg::InfoFrameCallback));
  ASSERT_TRUE(player.Play());
  // A set keeps each position once, so three entries mean that the vehicle really moved and was
  // not just drawn again.
  std::set<std::pair<double, double>> seen;
  ASSERT_TRUE(PumpUntil([&] {
    if (MapOf(*main)->HasVehicle(0)) seen.insert(SavedPosition());
    return seen.size() >= 3;
  }));
  // Each position shown is one of the generated track's.
  for (const auto& [longitude, latitude] : seen) {
    double nearest = 1;
    // Tries the track at each millisecond of the 4 seconds and keeps the smallest distance, as the
    // time of the sample shown is not known here.
    for (int ms = 0; ms <= 4000; ++ms) {
      const TelemetrySample s = SampleTelemetry(ms / 1000.0, 0, false);
      nearest = std::min(nearest, std::hypot(s.longitude - longitude, s.latitude - latitude));
    }
    // The saved text has seven decimals, so rounding alone can shift a coordinate by 5e-8; the
    // limit leaves room for that.
    EXPECT_LT(nearest, 5e-7) << longitude << ", " << latitude;
  }
  const auto [longitude, latitude] = SavedPosition();
  EXPECT_TRUE(VehicleDrawnAt(*main, longitude, latitude));
  main->ShowPage(1);
  SaveShot(*main, "main_window_playing.png");
  player.CloseFile();
}

TEST_F(TelemetryTest, OpenedGroupIsMarkedPlayedInTheResults) {
  auto main = ShowMain();
  // Starts on the page of the file list, so that the change to page 1 at the end can be seen.
  main->ShowPage(0);
  ASSERT_EQ(main->OpenFolder(root_, true), 1);
  ASSERT_TRUE(PumpUntil([&] { return !main->IsLoadingVisible(); }));
  ASSERT_EQ(main->Results().groups.size(), 1u);
  const std::string first = main->Results().groups[0].set.paths[0];
  FileInfo info{};
  info.durationMs = 4000;
  // A path that is in no group marks nothing, yet its length still reaches the charts. That is why
  // two spans of 4000 but only one played row are expected.
  main->OnPlaybackFileOpened(info, "/elsewhere.264");
  EXPECT_EQ(main->Results().groups[0].played, 0);
  main->OnPlaybackFileOpened(info, first);
  EXPECT_EQ(main->Results().groups[0].played, 1);
  const CEmptyTelemetry& telemetry = Telemetry(*main);
  EXPECT_EQ(telemetry.playedRows, std::vector<size_t>{0});
  EXPECT_EQ(telemetry.chartSpans, (std::vector<uint32_t>{4000, 4000}));
  ASSERT_TRUE(PumpUntil([&] { return main->CurrentPage() == 1; }));
}

TEST_F(TelemetryTest, AnotherMapTypeRestartsTheProgram) {
  auto main = ShowMain();
  QStringList messages;
  CDialogAnswer answer([&](QDialog& box) {
    messages << dynamic_cast<CDlgMsgTip&>(box).Text();
    return IDOK;
  });
  // The type already set by Configure, 0: no message, no restart.
  CQuillonDlg::MapTypeChangedCallback(&main->Map(), u"0", 0, 0, 0);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(CSetting::GetInstance()->GetRestartFlag(), 0);

  CQuillonDlg::MapTypeChangedCallback(&main->Map(), u"3", 0, 0, 0);
  EXPECT_EQ(messages, QStringList{"The player restarts to apply the change."});
  EXPECT_EQ(CSetting::GetInstance()->GetMapType(), 3);
  EXPECT_EQ(CSetting::GetInstance()->GetRestartFlag(), 1);
  // The callback only asks for the close; the window goes once the event loop runs. IDCANCEL is
  // the result of an ordinary close, and the flag checked above makes it a restart.
  ASSERT_TRUE(PumpUntil([&] { return !main->isVisible(); }));
  EXPECT_EQ(main->result(), IDCANCEL);
}

}  // namespace
