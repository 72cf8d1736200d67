/*
 * Implements the C-style MAP_* calls on top of CMapWidget. A single Library object holds the tile
 * sources, the shared tile fetcher and the tables that turn map handles and track ids into
 * widgets, and most calls look up the widget, check their arguments and pass the work on.
 * MAP_Initialize must come before MAP_InitMap, which hands out the handles that the other map
 * calls need. The Library has no lock, so those calls belong on the GUI thread; MAP_ConvertGps and
 * MAP_FixGps read only data guarded by a mutex.
 */
#include "platform/map/map_api.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/paths.h"
#include "platform/map/map_widget.h"
#include "platform/map/tile_fetcher.h"
#include "platform/map/web_mercator.h"

namespace {

constexpr qint64 kTileCacheBytes = 200LL * 1024 * 1024;

// The QPointer turns null when the widget is destroyed along with its host window. The entry then
// stays in the table until the map is freed.
struct MapEntry {
  QPointer<CMapWidget> widget;
  void* user = nullptr;
  MAP_MarkerCallback callback = nullptr;
};

struct Library {
  bool initialised = false;
  // Indexed by map type. Types 0, 1 and 3 are accepted, so index 2 is not reachable through
  // MAP_InitMap.
  std::array<MapTileSource, 4> sources;
  std::string language = "english";
  QPointer<CTileFetcher> fetcher;
  std::map<int, MapEntry> maps;
  std::map<int, int> trackMaps;  // track id -> map handle
  int nextHandle = 1;
};

Library& Lib() {
  static Library library;
  return library;
}

// The data of the coordinate frames of MAP_ConvertGps, readable from any
// thread.
std::mutex datumMutex;
bool datumsKnown = false;
// Frame 0 stays WGS-84. Frames 1 and 2 follow the tile sources of map types 0 and 3.
MapDatum frameDatum[3] = {MapDatum::kWgs84, MapDatum::kWgs84, MapDatum::kWgs84};

void SetFrameData(bool known, MapDatum type0, MapDatum type3) {
  std::lock_guard hold(datumMutex);
  datumsKnown = known;
  frameDatum[1] = type0;
  frameDatum[2] = type3;
}

// Never reused, not even after MAP_UnInitialize.
std::atomic<int> nextTrack{1};

// A null pointer becomes an empty string, which then fails number parsing and the style check like
// any other wrong text.
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

bool ParseDegrees(const char16_t* text, double limit, double& out) {
  bool ok = false;
  out = Text(text).trimmed().toDouble(&ok);
  return ok && std::isfinite(out) && std::fabs(out) <= limit;
}

// Latitude is not parsed once longitude has failed, so both outputs may be used only when this
// returns true.
bool ParsePoint(const char16_t* longitude, const char16_t* latitude, double& lon, double& lat) {
  return ParseDegrees(longitude, 180, lon) && ParseDegrees(latitude, 90, lat);
}

QString NoTilesText(const std::string& language) {
  if (language == "chinese") return QString::fromUtf8("无地图瓦片");
  if (language == "chinese traditional") return QString::fromUtf8("無地圖圖磚");
  if (language == "turkey") return QString::fromUtf8("Harita karoları yok");
  return QStringLiteral("No map tiles");
}

// Gives null for an unknown handle and also for a known one whose widget is already gone.
CMapWidget* MapOf(int handle) {
  const auto found = Lib().maps.find(handle);
  return found == Lib().maps.end() ? nullptr : found->second.widget.data();
}

CMapWidget* TrackMap(int track) {
  const auto found = Lib().trackMaps.find(track);
  return found == Lib().trackMaps.end() ? nullptr : MapOf(found->second);
}

bool IsMapType(int type) { return type == 0 || type == 1 || type == 3; }

// Tells the program on the next turn of the event loop, so that a callback
// that frees the map does not delete the button being clicked.
void ReportTypeChosen(int handle, int type) {
  QTimer::singleShot(0, QCoreApplication::instance(), [handle, type] {
    // The map may be freed before this runs, so the handle is looked up again. Handles are not
    // reused, so a late report cannot reach another map.
    const auto found = Lib().maps.find(handle);
    if (found == Lib().maps.end() || !found->second.callback) return;
    // Lives only until the callback returns. A program that needs the text for longer must copy
    // it.
    const std::u16string text = QString::number(type).toStdU16String();
    found->second.callback(found->second.user, text.c_str(), 0, 0, 0);
  });
}

CTileFetcher* Fetcher() {
  // Created with the first map and again after FreeAll, since the QPointer becomes null when the
  // fetcher is deleted.
  if (!Lib().fetcher) {
    const QString folder = QString::fromStdString(platform::CacheFolder() + "/tarnview/map-tiles");
    Lib().fetcher = new CTileFetcher(folder, kTileCacheBytes, QCoreApplication::instance());
  }
  return Lib().fetcher;
}

// The widgets were given the fetcher, so they are deleted before it. Deleting a widget that has
// already gone is a null delete and does nothing.
void FreeAll() {
  for (auto& [handle, entry] : Lib().maps) delete entry.widget.data();
  Lib().maps.clear();
  Lib().trackMaps.clear();
  delete Lib().fetcher.data();
}

}  // namespace

extern "C" {

int MAP_Initialize() {
  Library& lib = Lib();
  // A repeated call starts afresh: existing maps are deleted and their handles become invalid, but
  // the handle counter goes on.
  if (lib.initialised) FreeAll();
  lib.sources = LoadTileSources(UserTileSourcePath(), ShippedTileSourcePath());
  SetFrameData(true, lib.sources[0].datum, lib.sources[3].datum);
  lib.initialised = true;
  return MAP_OK;
}

int MAP_UnInitialize() {
  if (!Lib().initialised) return MAP_E_STATE;
  FreeAll();
  SetFrameData(false, MapDatum::kWgs84, MapDatum::kWgs84);
  Lib().initialised = false;
  return MAP_OK;
}

int MAP_LoadSkin(const char16_t* skinFile) {
  if (!Lib().initialised) return MAP_E_STATE;
  return skinFile ? MAP_OK : MAP_E_ARGUMENT;
}

// Works before MAP_Initialize too. The names must match exactly, and the choice affects only maps
// created afterwards, because each map gets its text at creation.
int MAP_InitLangague(const char16_t* language) {
  const std::string name = Text(language).toStdString();
  if (name != "chinese" && name != "english" && name != "chinese traditional" && name != "turkey")
    return MAP_E_ARGUMENT;
  Lib().language = name;
  return MAP_OK;
}

int MAP_InitMap(int mapType, HWND host, int zoom, const char16_t* longitude,
                const char16_t* latitude, int flags, const char16_t* style, int* handle) {
  Library& lib = Lib();
  if (!lib.initialised) return MAP_E_STATE;
  // Null for a missing host as well as for an object that is not a QWidget. The check below
  // refuses both.
  auto* hostWidget = dynamic_cast<QWidget*>(host);
  double lon, lat;
  // The point is parsed last, so `lon` and `lat` are set whenever this check passes. A null style
  // counts as empty and is refused.
  if (!handle || !hostWidget || !IsMapType(mapType) || zoom < kMinZoom || zoom > kMaxZoom ||
      flags != 0 || Text(style) != "default" || !ParsePoint(longitude, latitude, lon, lat))
    return MAP_E_ARGUMENT;
  auto* widget = new CMapWidget(hostWidget, mapType, lib.sources, Fetcher(),
                                NoTilesText(lib.language), {lon, lat}, zoom);
  *handle = lib.nextHandle++;
  // Captures the handle's value and not the caller's pointer, which may be invalid by the time a
  // button is clicked.
  widget->SetTypeChosenHandler([map = *handle](int type) { ReportTypeChosen(map, type); });
  lib.maps[*handle].widget = widget;
  return MAP_OK;
}

int MAP_FreeMap(int handle) {
  Library& lib = Lib();
  // Searches the table directly instead of using MapOf, so that a map whose widget died with its
  // host can still be freed.
  const auto found = lib.maps.find(handle);
  if (found == lib.maps.end()) return MAP_E_HANDLE;
  delete found->second.widget.data();
  lib.maps.erase(found);
  // Drops the map's track ids as well, so later track calls return MAP_E_HANDLE.
  std::erase_if(lib.trackMaps, [handle](const auto& track) { return track.second == handle; });
  return MAP_OK;
}

int MAP_IsLoadComplete(int handle) { return MapOf(handle) ? MAP_OK : MAP_E_HANDLE; }

int MAP_ShowToolbar(int handle, int margin, int show) {
  CMapWidget* map = MapOf(handle);
  if (!map) return MAP_E_HANDLE;
  if (margin < 0) return MAP_E_ARGUMENT;
  map->ShowToolbar(margin, show != 0);
  return MAP_OK;
}

int MAP_SetMapMarkerCB(int handle, void* user, MAP_MarkerCallback callback) {
  if (!MapOf(handle)) return MAP_E_HANDLE;
  // The entry exists, since MapOf has just found it. A null callback turns the reports off.
  MapEntry& entry = Lib().maps[handle];
  entry.user = user;
  entry.callback = callback;
  return MAP_OK;
}

int MAP_SetCenter(int handle, const char16_t* longitude, const char16_t* latitude, int zoom,
                  int flags) {
  CMapWidget* map = MapOf(handle);
  if (!map) return MAP_E_HANDLE;
  double lon, lat;
  if (zoom < kMinZoom || zoom > kMaxZoom || flags != 0 ||
      !ParsePoint(longitude, latitude, lon, lat))
    return MAP_E_ARGUMENT;
  map->SetCenter(lon, lat, zoom);
  return MAP_OK;
}

int MAP_MoveWnd(int handle) {
  CMapWidget* map = MapOf(handle);
  if (!map) return MAP_E_HANDLE;
  map->FillHost();
  return MAP_OK;
}

int MAP_InsertVehicle(int handle, int vehicle) {
  CMapWidget* map = MapOf(handle);
  if (!map) return MAP_E_HANDLE;
  map->InsertVehicle(vehicle);
  return MAP_OK;
}

int MAP_SelectVehicle(int handle, int vehicle) {
  CMapWidget* map = MapOf(handle);
  // An unknown vehicle gives the same error code as an unknown map.
  if (!map || !map->HasVehicle(vehicle)) return MAP_E_HANDLE;
  map->SelectVehicle(vehicle);
  return MAP_OK;
}

int MAP_DeleteVehicle(int handle, int vehicle) {
  CMapWidget* map = MapOf(handle);
  if (!map || !map->HasVehicle(vehicle)) return MAP_E_HANDLE;
  map->DeleteVehicle(vehicle);
  return MAP_OK;
}

int MAP_SetVehicleName(int handle, int vehicle, const char16_t* name) {
  CMapWidget* map = MapOf(handle);
  if (!map || !map->HasVehicle(vehicle)) return MAP_E_HANDLE;
  map->SetVehicleName(vehicle, Text(name));
  return MAP_OK;
}

int MAP_UpdateVehicle(int handle, int vehicle, const char16_t* longitude, const char16_t* latitude,
                      int sector, int state, const char16_t* speedText, const char16_t* noteText,
                      const char16_t* popupHtml) {
  CMapWidget* map = MapOf(handle);
  if (!map) return MAP_E_HANDLE;
  // Filled as a local first, so a refused argument leaves the vehicle on the map as it was. Unlike
  // the calls above, this one does not require the vehicle to be inserted already.
  MapVehicle update;
  if (sector < 0 || sector > 7 || state != 0 ||
      !ParsePoint(longitude, latitude, update.longitude, update.latitude))
    return MAP_E_ARGUMENT;
  update.sector = sector;
  update.speedText = Text(speedText);
  update.extraText = Text(noteText);
  update.popupHtml = Text(popupHtml);
  map->UpdateVehicle(vehicle, update);
  return MAP_OK;
}

int MAP_TKInsertTrack(int handle, int* track) {
  CMapWidget* map = MapOf(handle);
  if (!map) return MAP_E_HANDLE;
  if (!track) return MAP_E_ARGUMENT;
  *track = nextTrack++;
  // Ids are unique across all maps, so the other track calls find the map from the id alone.
  Lib().trackMaps[*track] = handle;
  map->AddTrack(*track);
  return MAP_OK;
}

int MAP_TKPushPoint(int track, const char16_t* longitude, const char16_t* latitude) {
  CMapWidget* map = TrackMap(track);
  if (!map) return MAP_E_HANDLE;
  double lon, lat;
  if (!ParsePoint(longitude, latitude, lon, lat)) return MAP_E_ARGUMENT;
  map->PushTrackPoint(track, lon, lat);
  return MAP_OK;
}

int MAP_TKDrawPoint(int track) {
  CMapWidget* map = TrackMap(track);
  if (!map) return MAP_E_HANDLE;
  map->DrawTrack(track);
  return MAP_OK;
}

int MAP_TKDeleteTrack(int track) {
  CMapWidget* map = TrackMap(track);
  if (!map) return MAP_E_HANDLE;
  map->RemoveTrack(track);
  // The id is not given out again, so later calls with it return MAP_E_HANDLE.
  Lib().trackMaps.erase(track);
  return MAP_OK;
}

int MAP_FixGps(double longitude, double latitude, double* outLongitude, double* outLatitude) {
  // Goes from WGS-84 to the datum of map type 0's tiles.
  return MAP_ConvertGps(0, longitude, latitude, 1, outLongitude, outLatitude);
}

int MAP_ConvertGps(int from, double longitude, double latitude, int to, double* outLongitude,
                   double* outLatitude) {
  if (!outLongitude || !outLatitude) return MAP_E_ARGUMENT;
  *outLongitude = longitude;
  *outLatitude = latitude;
  if (from < 0 || from > 2 || to < 0 || to > 2) return MAP_E_ARGUMENT;
  MapDatum fromDatum, toDatum;
  {
    // Both data are copied under one lock, so a concurrent MAP_Initialize cannot mix old and new
    // values. The conversion itself runs outside the lock.
    std::lock_guard hold(datumMutex);
    if (!datumsKnown) return MAP_E_STATE;
    fromDatum = frameDatum[from];
    toDatum = frameDatum[to];
  }
  // With GCJ-02 tiles for type 0, going from frame 1 to frame 0 is a backward step: it returns
  // MAP_E_ARGUMENT and the outputs keep the input point.
  return ConvertDatum(fromDatum, toDatum, longitude, latitude, *outLongitude, *outLatitude)
             ? MAP_OK
             : MAP_E_ARGUMENT;
}

}  // extern "C"
