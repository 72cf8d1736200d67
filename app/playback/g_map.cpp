/*
 * Drives one map of the map library through its handle and builds the HTML popup of its single
 * vehicle. InitMap has to succeed before the other calls have an effect, as they test the handle
 * or pass it on. UpdateVehicle inserts the vehicle at the first sample, adds a point to the track
 * if InsertTrack has made one, then refreshes position and popup. FreeMap forgets handle, track
 * and vehicle together, so a later InitMap starts afresh. Texts are built as UTF-8 and widened
 * just before they go to the library.
 */
#include "app/playback/g_map.h"

#include <cstdio>

#include "app/core/language.h"
#include "app/core/shell_utility.h"
#include "app/playback/gps_text.h"

namespace {

constexpr int kMapZoom = 16;
constexpr int kToolbarMargin = 8;
constexpr int kVehicle = 0;
constexpr size_t kSkinNameChars = 260;

std::string Text(int id) { return CLanguage::GetInstance()->GetText(id); }

std::u16string Wide(std::string_view text) { return Utf8ToWide(text); }

// Reads only the source text, so the '&' of an entity just written is not escaped again: "a<b"
// becomes "a&lt;b". Bytes of multi-byte UTF-8 characters match none of the cases and pass
// unchanged.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One popup row: the fixed markup around an escaped label and value.
std::string PopupRow(const char* open, int label, std::string_view value) {
  // open goes in unescaped because it is markup; it must open exactly one span, which is closed
  // after the label.
  return open + HtmlEscaped(Text(label)) + ":</span>" + HtmlEscaped(value) + "<br/>";
}

std::string DateTimeText(const SYSTEMTIME& t) {
  char text[32];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  return text;
}

std::string SpeedAndDirection(const GpsRecord& gps, const StatusRecord& status) {
  // The integer division drops the last digit before formatting: 1234 becomes 123 and reads
  // "12.30".
  const int v = gps.speed / 10;
  const std::string speed = FixedText(v / 10.0, 2) + (gps.speedUnit == 1 ? " mp/h" : " km/h");
  // With status[5] set, the text is one of the eight from 20077 to 20084: a heading of 9000 is 90
  // degrees, sector 2, text 20079. Otherwise the heading is ignored and 20085 is used.
  const int direction = status.status[5] ? 20077 + HeadingToSector(gps.heading / 100) : 20085;
  return speed + "(" + Text(direction) + ")";
}

std::string StatusText(const StatusRecord& status) {
  std::string text = Text(status.status[0] ? 62006 : 62007);
  // The first text is always there, so each addition can begin with a comma. The two bits of
  // status[2] are independent; a value of 3 adds both texts.
  if (status.status[1]) text += "," + Text(63000);
  if (status.status[2] & 1) text += "," + Text(63001);
  if (status.status[2] & 2) text += "," + Text(63002);
  return text;
}

}  // namespace

std::string BuildVehiclePopup(const GpsRecord& gps, const StatusRecord& status,
                              const SYSTEMTIME& sampleTime, std::string_view driverText) {
  constexpr char kOpen[] = "<span class ='b'>";
  std::string longitude, latitude;
  FormatCoordinates(longitude, gps, latitude);
  return PopupRow(kOpen, 10153, DateTimeText(sampleTime)) +
         PopupRow(kOpen, 11112, SpeedAndDirection(gps, status)) +
         PopupRow(kOpen, 11111, driverText) + PopupRow(kOpen, 10037, longitude + ", " + latitude) +
         PopupRow(kOpen, 10160, "") + PopupRow(kOpen, 10157, StatusText(status));
}

bool CGMap::InitMap(int type, HWND host, const std::string& longitude,
                    const std::string& latitude) {
  // The handle goes through a local, so a failed call leaves handle_ as it was.
  int handle = 0;
  if (MAP_InitMap(type, host, kMapZoom, Wide(longitude).c_str(), Wide(latitude).c_str(), 0,
                  u"default", &handle) != MAP_OK)
    return false;
  handle_ = handle;
  return true;
}

void CGMap::FreeMap() {
  if (!handle_) return;
  MAP_FreeMap(handle_);
  handle_ = 0;
  // Both belonged to the freed map. A leftover vehicle_ would make UpdateVehicle skip the
  // insertion on the next map, and a leftover track_ would make InsertTrack do nothing.
  track_ = -1;
  vehicle_ = -1;
}

bool CGMap::IsLoadComplete() const { return MAP_IsLoadComplete(handle_) == MAP_OK; }

bool CGMap::ShowToolbar() {
  if (handle_) MAP_ShowToolbar(handle_, kToolbarMargin, 1);
  return true;
}

void CGMap::SetMarkerCallback(MAP_MarkerCallback callback) {
  if (handle_) MAP_SetMapMarkerCB(handle_, this, callback);
}

void CGMap::SetAddress(const std::string&) {}

void CGMap::SetCenter(const std::string& longitude, const std::string& latitude) {
  if (handle_) MAP_SetCenter(handle_, Wide(longitude).c_str(), Wide(latitude).c_str(), kMapZoom, 0);
}

void CGMap::MoveWindow() {
  if (handle_) MAP_MoveWnd(handle_);
}

void CGMap::UpdateVehicle(const std::string& speedText, const std::string& longitude,
                          const std::string& latitude, int sector, std::string_view vehicleName,
                          const GpsRecord& gps, const StatusRecord& status,
                          const SYSTEMTIME& sampleTime, std::string_view driverText) {
  if (!handle_) return;
  // Taken before vehicle_ changes, because the selection at the end needs it too.
  const bool firstUse = vehicle_ == -1;
  const std::u16string lon = Wide(longitude), lat = Wide(latitude);
  if (firstUse) {
    vehicle_ = kVehicle;
    MAP_InsertVehicle(handle_, kVehicle);
    MAP_SetVehicleName(handle_, kVehicle, Wide(vehicleName).c_str());
  }
  if (track_ != -1) {
    MAP_TKPushPoint(track_, lon.c_str(), lat.c_str());
    MAP_TKDrawPoint(track_);
  }
  const std::u16string popup = Wide(BuildVehiclePopup(gps, status, sampleTime, driverText));
  MAP_UpdateVehicle(handle_, kVehicle, lon.c_str(), lat.c_str(), sector, 0, Wide(speedText).c_str(),
                    u"", popup.c_str());
  // Selected once, after the update above has given the vehicle its position; later samples do not
  // select it again.
  if (firstUse) MAP_SelectVehicle(handle_, kVehicle);
}

void CGMap::UpdateReportVehicle(std::string_view speedText, const std::string& longitude,
                                const std::string& latitude, int sector) {
  if (!handle_) return;
  constexpr char kOpen[] = "<span class='b'>";
  std::string popup = PopupRow(kOpen, 10153, "") + PopupRow(kOpen, 11180, "");
  // An empty speed leaves out the whole row, not just its value.
  if (!speedText.empty()) popup += PopupRow(kOpen, 11181, speedText);
  MAP_UpdateVehicle(handle_, kVehicle, Wide(longitude).c_str(), Wide(latitude).c_str(), sector, 0,
                    Wide(speedText).c_str(), u"", Wide(popup).c_str());
}

void CGMap::DeleteVehicle() {
  if (!handle_ || vehicle_ == -1) return;
  MAP_DeleteVehicle(handle_, kVehicle);
  // The next UpdateVehicle then inserts, names and selects the vehicle again.
  vehicle_ = -1;
}

void CGMap::InsertTrack() {
  if (!handle_ || track_ != -1) return;
  // track_ is set only on success, so a failed insertion can be tried again.
  int track = -1;
  if (MAP_TKInsertTrack(handle_, &track) == MAP_OK) track_ = track;
}

void CGMap::DeleteTrack() {
  if (!handle_ || track_ == -1) return;
  MAP_TKDeleteTrack(track_);
  track_ = -1;
}

void MapInitialize() { MAP_Initialize(); }

void MapUnInitialize() { MAP_UnInitialize(); }

void LoadMapSkin() {
  std::u16string skin = u"WinXP.Royale.cjstyles";
  // Only ever shortens: at most 259 characters, which with the terminator make 260.
  skin.resize(std::min(skin.size(), kSkinNameChars - 1));
  MAP_LoadSkin(skin.c_str());
}

void SetMapLanguage(const char* name) {
  if (name) MAP_InitLangague(Wide(name).c_str());
}
