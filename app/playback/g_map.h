// The program's side of one map of the map library: the video page's map
// (owned by the main window) and the report's. It keeps the map handle, one
// vehicle (vehicle 0 of the library) and one track, and writes the vehicle's
// popup.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/win_types.h"
#include "platform/map/map_api.h"
#include "plugins/framework/info_block.h"

class CGMap {
 public:
  CGMap() = default;
  virtual ~CGMap() = default;
  CGMap(const CGMap&) = delete;
  CGMap& operator=(const CGMap&) = delete;

  // Every call below does nothing while InitMap has not succeeded.
  bool InitMap(int type, HWND host, const std::string& longitude, const std::string& latitude);
  void FreeMap();
  bool IsLoadComplete() const;
  bool ShowToolbar();
  // callback gets this map as its user pointer.
  void SetMarkerCallback(MAP_MarkerCallback callback);
  // The map loads no page: the path a setting names is never opened.
  void SetAddress(const std::string& pagePath);
  void SetCenter(const std::string& longitude, const std::string& latitude);
  // After the host window moved or was resized.
  void MoveWindow();

  // The video page's vehicle at one GPS sample; the texts from the recording
  // (vehicle name, driver) are plain UTF-8.
  void UpdateVehicle(const std::string& speedText, const std::string& longitude,
                     const std::string& latitude, int sector, std::string_view vehicleName,
                     const GpsRecord& gps, const StatusRecord& status, const SYSTEMTIME& sampleTime,
                     std::string_view driverText);
  // The report's vehicle; speedText may be empty.
  void UpdateReportVehicle(std::string_view speedText, const std::string& longitude,
                           const std::string& latitude, int sector);
  void DeleteVehicle();
  void InsertTrack();
  void DeleteTrack();

  int GetHandle() const { return handle_; }
  bool HasTrack() const { return track_ != -1; }

 private:
  int handle_ = 0;
  int track_ = -1;
  int vehicle_ = -1;
};

// The vehicle's popup: one row (bold label, value) per line of the sample,
// every text HTML-escaped.
std::string BuildVehiclePopup(const GpsRecord& gps, const StatusRecord& status,
                              const SYSTEMTIME& sampleTime, std::string_view driverText);

// Start-up and exit of the map library, its skin and its language.
void MapInitialize();
void MapUnInitialize();
void LoadMapSkin();
void SetMapLanguage(const char* name);
