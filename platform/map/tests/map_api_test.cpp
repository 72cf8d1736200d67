// The MAP_* calls against real maps in host windows, without tile servers.
#include "platform/map/map_api.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "platform/map/gps_datum.h"
#include "platform/map/tests/map_test_host.h"

namespace {

using namespace map_colours;

// Each test starts with the library initialised and no per-user tile list. A test that writes a
// list of its own calls MAP_Initialize again before it expects the list to count.
class MapApiTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteUserTileSources("");
    ASSERT_EQ(MAP_Initialize(), MAP_OK);
  }
  void TearDown() override { MAP_UnInitialize(); }

  // Opens a map at zoom 16 and returns its handle. The result is checked with EXPECT because
  // gtest's ASSERT macros need a function returning void, so a failed call still returns whatever
  // the handle holds, 0 if nothing was written.
  int OpenMap(TestHost& host, int type = 0, const char* lon = "138.5", const char* lat = "-34.9") {
    int handle = 0;
    EXPECT_EQ(MAP_InitMap(type, &host, 16, U(lon).c_str(), U(lat).c_str(), 0, u"default", &handle),
              MAP_OK);
    return handle;
  }
};

// A window that is not a widget: the map has nothing to fill.
class BareWindow : public NativeWindow {
 public:
  RECT windowRect() const override { return {}; }
  RECT clientRect() const override { return {}; }
  RECT clientRectOnScreen() const override { return {}; }
  void post(uint32_t, uintptr_t, intptr_t) override {}
  void present(const QImage&) override {}
};

// Compares the pixel nearest to the point, with some tolerance for smoothed edges. The limit is on
// the sum of the three channel differences: 10 off in each channel gives 30 and passes, 15 in each
// gives 45 and fails.
bool NearColour(const QImage& image, QPointF at, QColor colour) {
  return ColourDistance(image.pixelColor(at.toPoint()), colour) < 40;
}

// A plain TEST, because the fixture would initialise the library first.
TEST(MapLibraryState, CallsBeforeInitialisationFail) {
  TestHost host;
  int handle = 0;
  double lon, lat;
  EXPECT_EQ(MAP_InitMap(0, &host, 16, u"1", u"1", 0, u"default", &handle), MAP_E_STATE);
  EXPECT_EQ(MAP_FixGps(116.4, 39.9, &lon, &lat), MAP_E_STATE);
  // The refused call still hands back the point it was given. lon was not set before, so the value
  // comes from the call.
  EXPECT_EQ(lon, 116.4);
  EXPECT_EQ(MAP_LoadSkin(u"WinXP.Royale.cjstyles"), MAP_E_STATE);
  EXPECT_EQ(MAP_UnInitialize(), MAP_E_STATE);
}

TEST_F(MapApiTest, InitMapRefusesBadArguments) {
  TestHost host;
  BareWindow bare;
  // Starts at a value the test can recognise, so that a refused call writing to it shows at the
  // end.
  int handle = -1;
  // Every row changes a single argument of an otherwise valid call, so the refusal can be put down
  // to that argument. Among them are zooms 1 and 20, a decimal comma, a longitude past 180 and a
  // latitude that parses as a number in some readers but is none.
  struct Case {
    int type;
    HWND window;
    int zoom;
    const char16_t* lon;
    const char16_t* lat;
    int flags;
    const char16_t* style;
  } cases[] = {
      {2, &host, 16, u"1", u"1", 0, u"default"},    {0, &bare, 16, u"1", u"1", 0, u"default"},
      {0, nullptr, 16, u"1", u"1", 0, u"default"},  {0, &host, 1, u"1", u"1", 0, u"default"},
      {0, &host, 20, u"1", u"1", 0, u"default"},    {0, &host, 16, u"1,5", u"1", 0, u"default"},
      {0, &host, 16, u"181", u"1", 0, u"default"},  {0, &host, 16, u"1", u"nan", 0, u"default"},
      {0, &host, 16, nullptr, u"1", 0, u"default"}, {0, &host, 16, u"1", u"1", 1, u"default"},
      {0, &host, 16, u"1", u"1", 0, u"other"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MAP_InitMap(c.type, c.window, c.zoom, c.lon, c.lat, c.flags, c.style, &handle),
              MAP_E_ARGUMENT);
  EXPECT_EQ(MAP_InitMap(0, &host, 16, u"1", u"1", 0, u"default", nullptr), MAP_E_ARGUMENT);
  EXPECT_EQ(handle, -1);
  // A refused call must not leave a map widget behind in the host either.
  EXPECT_EQ(host.Map(), nullptr);
}

TEST_F(MapApiTest, StartUpCallsAndLoadState) {
  EXPECT_EQ(MAP_LoadSkin(u"WinXP.Royale.cjstyles"), MAP_OK);
  for (const char16_t* name : {u"chinese", u"english", u"chinese traditional", u"turkey"})
    EXPECT_EQ(MAP_InitLangague(name), MAP_OK);
  EXPECT_EQ(MAP_InitLangague(u"klingon"), MAP_E_ARGUMENT);
  TestHost host;
  const int handle = OpenMap(host);
  // Loading counts as complete even though this map has no tiles to wait for.
  EXPECT_EQ(MAP_IsLoadComplete(handle), MAP_OK);
  EXPECT_EQ(MAP_IsLoadComplete(handle + 100), MAP_E_HANDLE);
  // The map fills its host, also after the host changed size.
  EXPECT_EQ(host.Map()->size(), host.size());
  host.resize(300, 200);
  EXPECT_EQ(MAP_MoveWnd(handle), MAP_OK);
  EXPECT_EQ(host.Map()->size(), QSize(300, 200));
  EXPECT_EQ(MAP_SetCenter(handle, u"2.35", u"48.85", 12, 0), MAP_OK);
  EXPECT_EQ(host.Map()->Zoom(), 12);
  EXPECT_NEAR(host.Map()->Center().x(), 2.35, 1e-9);
  // The longitude and zoom are valid here, so one unreadable coordinate is enough to refuse the
  // whole call.
  EXPECT_EQ(MAP_SetCenter(handle, u"2.35", u"x", 12, 0), MAP_E_ARGUMENT);
  EXPECT_EQ(MAP_FreeMap(handle), MAP_OK);
  EXPECT_EQ(MAP_IsLoadComplete(handle), MAP_E_HANDLE);
  // A freed handle is forgotten, so freeing twice is reported instead of passing silently.
  EXPECT_EQ(MAP_FreeMap(handle), MAP_E_HANDLE);
  EXPECT_EQ(host.Map(), nullptr);
}

TEST_F(MapApiTest, WithoutTilesTheGridTrackAndVehicleAreDrawn) {
  TestHost host;
  const int handle = OpenMap(host, 0, "138.5", "-34.9");
  int track = 0;
  ASSERT_EQ(MAP_TKInsertTrack(handle, &track), MAP_OK);
  // At zoom 16 a degree of longitude is 256 * 65536 / 360, about 46603 pixels. The points
  // therefore lie some 93, 47 and 0 pixels left of the middle, and the spot probed below,
  // 138.4985, falls halfway between the first two, where the connecting line has to be drawn.
  for (const char16_t* lon : {u"138.498", u"138.499", u"138.5"})
    EXPECT_EQ(MAP_TKPushPoint(track, lon, u"-34.901"), MAP_OK);
  EXPECT_EQ(MAP_InsertVehicle(handle, 0), MAP_OK);
  EXPECT_EQ(MAP_SetVehicleName(handle, 0, u"Bus 7"), MAP_OK);
  EXPECT_EQ(MAP_UpdateVehicle(handle, 0, u"138.5005", u"-34.9005", 2, 0, u"42.0 km/h", u"",
                              u"<span class='b'>Time:</span>12:00<br/>"),
            MAP_OK);
  CMapWidget* map = host.Map();
  // Pushed points show only once drawn.
  const QPointF onTrack = map->ScreenPoint(138.4985, -34.901);
  EXPECT_FALSE(NearColour(host.Grab(), onTrack, kTrackLine));
  EXPECT_EQ(MAP_TKDrawPoint(track), MAP_OK);
  const QImage image = host.Grab();
  EXPECT_TRUE(NearColour(image, onTrack, kTrackLine));
  EXPECT_TRUE(NearColour(image, map->ScreenPoint(138.5005, -34.9005), kVehicleFill));
  // The grid line of 138.5 E runs through the middle of the map, away from
  // the vehicle and the track.
  const int x = qRound(map->ScreenPoint(138.5, -34.9).x());
  // A line centred on a pixel boundary may be painted in the column on either side, so both are
  // accepted.
  EXPECT_TRUE(NearColour(image, {double(x), 40}, kGridLine) ||
              NearColour(image, {double(x - 1), 40}, kGridLine));
  // Bare land close by shows that the check above met a narrow line and not a filled area.
  EXPECT_TRUE(NearColour(image, {double(x + 20), 40}, kLand));

  EXPECT_EQ(MAP_TKDeleteTrack(track), MAP_OK);
  // The coordinates are valid, so the refusal is due to the deleted track alone.
  EXPECT_EQ(MAP_TKPushPoint(track, u"1", u"1"), MAP_E_HANDLE);
  EXPECT_EQ(MAP_DeleteVehicle(handle, 0), MAP_OK);
  // Unlike pushed points, which wait for MAP_TKDrawPoint, deletions show in the next picture
  // without a further call.
  const QImage cleared = host.Grab();
  EXPECT_FALSE(NearColour(cleared, onTrack, kTrackLine));
  EXPECT_FALSE(NearColour(cleared, map->ScreenPoint(138.5005, -34.9005), kVehicleFill));
  // Deleting, selecting and naming need an existing vehicle. MAP_UpdateVehicle differs: it creates
  // the one it does not find, as the next test relies on.
  EXPECT_EQ(MAP_DeleteVehicle(handle, 0), MAP_E_HANDLE);
  EXPECT_EQ(MAP_SelectVehicle(handle, 0), MAP_E_HANDLE);
  EXPECT_EQ(MAP_SetVehicleName(handle, 0, u"x"), MAP_E_HANDLE);
}

TEST_F(MapApiTest, VehicleArrowPopupAndFollowing) {
  TestHost host;
  const int handle = OpenMap(host, 0, "138.5", "-34.9");
  // The report's map moves a vehicle it never inserted.
  ASSERT_EQ(MAP_UpdateVehicle(handle, 0, u"138.5", u"-34.9", 0, 0, u"", u"", u"popup"), MAP_OK);
  CMapWidget* map = host.Map();
  const QPointF at = map->ScreenPoint(138.5, -34.9);
  // Sector 0 points north: the tip is above the centre, not below; sector 4
  // the other way round.
  QImage image = host.Grab();
  // The arrow reaches further towards its tip than behind its centre: 5 pixels ahead must be
  // filled and 8 pixels behind must not. The probes for sector 4 are the mirror image.
  EXPECT_TRUE(NearColour(image, at + QPointF(0, -5), kVehicleFill));
  EXPECT_FALSE(NearColour(image, at + QPointF(0, 8), kVehicleFill));
  ASSERT_EQ(MAP_UpdateVehicle(handle, 0, u"138.5", u"-34.9", 4, 0, u"", u"", u"popup"), MAP_OK);
  image = host.Grab();
  EXPECT_FALSE(NearColour(image, at + QPointF(0, -8), kVehicleFill));
  EXPECT_TRUE(NearColour(image, at + QPointF(0, 5), kVehicleFill));
  // With 0 north and 4 south, 8 would be a full turn; it is refused, not wrapped to 0. The second
  // call has a valid sector and is refused for the 1 that follows it.
  EXPECT_EQ(MAP_UpdateVehicle(handle, 0, u"138.5", u"-34.9", 8, 0, u"", u"", u""), MAP_E_ARGUMENT);
  EXPECT_EQ(MAP_UpdateVehicle(handle, 0, u"138.5", u"-34.9", 0, 1, u"", u"", u""), MAP_E_ARGUMENT);

  // Selected, its popup opens above it and the map keeps it in view.
  const QPointF abovePopup = at + QPointF(0, -30);
  // Taken before the selection, so that white at this spot afterwards can only come from the
  // popup. The vehicle stands on the 138.5 grid line, hence the second colour.
  EXPECT_TRUE(NearColour(image, abovePopup, kLand) || NearColour(image, abovePopup, kGridLine));
  ASSERT_EQ(MAP_SelectVehicle(handle, 0), MAP_OK);
  EXPECT_TRUE(NearColour(host.Grab(), abovePopup, Qt::white));
  // A move of 0.1 degrees is about 4660 pixels at zoom 16, far outside a host 480 pixels wide, so
  // the map has to recentre on the selected vehicle.
  ASSERT_EQ(MAP_UpdateVehicle(handle, 0, u"138.6", u"-34.9", 2, 0, u"", u"", u"popup"), MAP_OK);
  EXPECT_NEAR(map->Center().x(), 138.6, 1e-9);
  // A click on the arrow closes the popup.
  QTest::mouseClick(map, Qt::LeftButton, {}, map->ScreenPoint(138.6, -34.9).toPoint());
  EXPECT_FALSE(
      NearColour(host.Grab(), map->ScreenPoint(138.6, -34.9) + QPointF(0, -30), Qt::white));
}

TEST_F(MapApiTest, TwoMapsKeepTheirOwnTracksWithProcessWideIds) {
  TestHost first, second;
  const int a = OpenMap(first);
  const int b = OpenMap(second);
  ASSERT_NE(a, b);
  int trackA = 0, trackB = 0;
  ASSERT_EQ(MAP_TKInsertTrack(a, &trackA), MAP_OK);
  ASSERT_EQ(MAP_TKInsertTrack(b, &trackB), MAP_OK);
  EXPECT_NE(trackA, trackB);
  // The two points lie on either side of the centre, so the line between them crosses the middle
  // of the map.
  for (const char16_t* lon : {u"138.499", u"138.501"}) MAP_TKPushPoint(trackA, lon, u"-34.9");
  MAP_TKDrawPoint(trackA);
  // Both hosts have the same size, centre and zoom, so this one position serves for both pictures.
  const QPointF mid = first.Map()->ScreenPoint(138.5, -34.9);
  EXPECT_TRUE(NearColour(first.Grab(), mid, kTrackLine));
  EXPECT_FALSE(NearColour(second.Grab(), mid, kTrackLine));

  // Freeing one map takes its tracks along and leaves the other working.
  EXPECT_EQ(MAP_FreeMap(a), MAP_OK);
  EXPECT_EQ(MAP_TKDrawPoint(trackA), MAP_E_HANDLE);
  EXPECT_EQ(MAP_TKDrawPoint(trackB), MAP_OK);
  // Ids are not reused, not even after the library starts again.
  MAP_UnInitialize();
  // Shutting the library down also removes the maps that were never freed, together with their
  // widgets.
  EXPECT_EQ(MAP_IsLoadComplete(b), MAP_E_HANDLE);
  EXPECT_EQ(second.Map(), nullptr);
  MAP_Initialize();
  const int c = OpenMap(first);
  int trackC = 0;
  ASSERT_EQ(MAP_TKInsertTrack(c, &trackC), MAP_OK);
  // Greater, not merely different: the numbering goes on across the restart, so an old id kept by
  // a caller cannot come to mean a new track.
  EXPECT_GT(trackC, trackB);
  EXPECT_EQ(MAP_TKInsertTrack(c, nullptr), MAP_E_ARGUMENT);
}

TEST_F(MapApiTest, AMapWhoseHostIsGoneAnswersNoSuchHandle) {
  auto host = std::make_unique<TestHost>();
  const int handle = OpenMap(*host);
  // The map widget is a child of its host, so Qt deletes it here without MAP_FreeMap being called.
  host.reset();
  EXPECT_EQ(MAP_IsLoadComplete(handle), MAP_E_HANDLE);
  EXPECT_EQ(MAP_InsertVehicle(handle, 0), MAP_E_HANDLE);
  // The handle stays on record after its widget is gone, so freeing it once still succeeds.
  EXPECT_EQ(MAP_FreeMap(handle), MAP_OK);
}

// Filled in by RecordChoice: how often it was called and the type it was given last.
struct Chosen {
  int calls = 0;
  std::u16string type;
};

// user is the pointer registered with MAP_SetMapMarkerCB. The text is copied, so the test does not
// depend on the pointer staying valid after the callback returns.
void RecordChoice(void* user, const char16_t* type, uintptr_t, uintptr_t, uintptr_t) {
  auto* chosen = static_cast<Chosen*>(user);
  ++chosen->calls;
  chosen->type = type;
}

TEST_F(MapApiTest, ToolbarOffersEachServerOnceAndReportsTheChoice) {
  // Types 0 and 1 share a name and so share one button; with Terrain that makes two buttons for
  // three types.
  WriteUserTileSources("[Type0]\nName=Streets\n[Type1]\nName=Streets\n[Type3]\nName=Terrain\n");
  MAP_Initialize();
  TestHost host;
  const int handle = OpenMap(host, 0);
  Chosen chosen;
  ASSERT_EQ(MAP_SetMapMarkerCB(handle, &chosen, RecordChoice), MAP_OK);
  ASSERT_EQ(MAP_ShowToolbar(handle, 8, 1), MAP_OK);
  const QList<QToolButton*> buttons = host.findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), "Streets");
  EXPECT_TRUE(buttons[0]->isChecked());
  EXPECT_EQ(buttons[0]->parentWidget()->pos(), QPoint(8, 8));
  buttons[0]->click();  // the current type: nothing to report
  buttons[1]->click();
  EXPECT_EQ(chosen.calls, 0);  // reported from the event loop
  EXPECT_TRUE(WaitFor([&] { return chosen.calls > 0; }));
  // Two clicks, one report: the click on the current type added none.
  EXPECT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.type, u"3");
  // The click reports the choice, but the toolbar does not leave the clicked button checked.
  EXPECT_FALSE(buttons[1]->isChecked());
  EXPECT_EQ(MAP_ShowToolbar(handle, 8, 0), MAP_OK);
  // Hiding keeps the toolbar's widgets, so the button pointers found earlier can still be used
  // here.
  EXPECT_FALSE(buttons[0]->parentWidget()->isVisible());
  EXPECT_EQ(MAP_SetMapMarkerCB(handle + 1, &chosen, RecordChoice), MAP_E_HANDLE);
}

TEST_F(MapApiTest, GpsCorrectionFollowsTheDatumOfTheTileServers) {
  double lon = 0, lat = 0;
  // Servers in WGS-84 leave coordinates as they are.
  EXPECT_EQ(MAP_FixGps(116.4, 39.9, &lon, &lat), MAP_OK);
  EXPECT_EQ(lon, 116.4);
  EXPECT_EQ(lat, 39.9);
  // Even with frame 2 as the target the point stays put while no tile server uses a shifted datum.
  EXPECT_EQ(MAP_ConvertGps(0, 116.4, 39.9, 2, &lon, &lat), MAP_OK);
  EXPECT_EQ(lon, 116.4);

  WriteUserTileSources("[Type0]\nDatum=GCJ-02\n[Type3]\nDatum=BD-09\n");
  MAP_Initialize();
  double gcjLon, gcjLat, bdLon, bdLat;
  // The expected points come from the conversion functions themselves, which allows exact
  // comparison below.
  Wgs84ToGcj02(116.4, 39.9, gcjLon, gcjLat);
  Gcj02ToBd09(gcjLon, gcjLat, bdLon, bdLat);
  EXPECT_EQ(MAP_FixGps(116.4, 39.9, &lon, &lat), MAP_OK);
  EXPECT_EQ(lon, gcjLon);
  EXPECT_EQ(lat, gcjLat);
  EXPECT_EQ(MAP_ConvertGps(0, 116.4, 39.9, 2, &lon, &lat), MAP_OK);
  EXPECT_EQ(lon, bdLon);
  EXPECT_EQ(lat, bdLat);
  // Starting from the GCJ-02 point leaves just the second step, and it must end at the same BD-09
  // point as the full way from WGS-84.
  EXPECT_EQ(MAP_ConvertGps(1, gcjLon, gcjLat, 2, &lon, &lat), MAP_OK);
  EXPECT_EQ(lon, bdLon);
  // Backwards, or to a frame that does not exist: refused, point unchanged.
  EXPECT_EQ(MAP_ConvertGps(2, 116.4, 39.9, 0, &lon, &lat), MAP_E_ARGUMENT);
  // lon held the BD-09 result until now, so this shows that the refused call wrote its input back.
  EXPECT_EQ(lon, 116.4);
  EXPECT_EQ(MAP_ConvertGps(0, 116.4, 39.9, 3, &lon, &lat), MAP_E_ARGUMENT);
  EXPECT_EQ(MAP_ConvertGps(0, 116.4, 39.9, 2, nullptr, &lat), MAP_E_ARGUMENT);
}

}  // namespace
