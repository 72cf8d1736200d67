// The map library: maps in host windows with raster tiles, vehicles, tracks
// and the GPS datum conversions of the tile servers. Texts are UTF-16 and
// NUL-terminated; coordinates pass as decimal texts ('.' as the decimal
// point) in the order longitude, latitude. Every call returns MAP_OK (0) or
// one of the MAP_E* codes and must be made on the GUI thread, after the
// QApplication exists; MAP_FixGps and MAP_ConvertGps may be called anywhere
// once the library is initialised.
#pragma once

#include <cstdint>

#include "platform/window/native_window.h"

extern "C" {

enum {
  MAP_OK = 0,
  MAP_E_STATE = 1,     // the library is not initialised
  MAP_E_HANDLE = 2,    // no such map, vehicle or track
  MAP_E_ARGUMENT = 3,  // an argument is missing or out of range
};

// Called when the user picks another map type on the toolbar: user as given,
// the new map type as decimal text, then three words that are always 0.
using MAP_MarkerCallback = void (*)(void* user, const char16_t* mapType, uintptr_t, uintptr_t,
                                    uintptr_t);

// Once at start-up: reads the tile servers of the map types from
// "Map/tiles.ini" (the per-user copy first). MAP_UnInitialize frees every map
// and track that is left.
int MAP_Initialize();
int MAP_UnInitialize();
// The map draws in its own colours: the skin is accepted and not used.
int MAP_LoadSkin(const char16_t* skinFile);
// "chinese", "english", "chinese traditional" or "turkey": the language of
// the texts the maps made afterwards draw themselves.
int MAP_InitLangague(const char16_t* language);

// A map of mapType (0, 1 or 3) filling host (which must be a QWidget),
// centred on the point at zoom (2..19); flags must be 0, style "default".
int MAP_InitMap(int mapType, HWND host, int zoom, const char16_t* longitude,
                const char16_t* latitude, int flags, const char16_t* style, int* handle);
int MAP_FreeMap(int handle);
// MAP_OK once the map can take every call.
int MAP_IsLoadComplete(int handle);
// The toolbar of map types margin pixels from the top-left corner; show 0
// hides it.
int MAP_ShowToolbar(int handle, int margin, int show);
int MAP_SetMapMarkerCB(int handle, void* user, MAP_MarkerCallback callback);
// flags must be 0.
int MAP_SetCenter(int handle, const char16_t* longitude, const char16_t* latitude, int zoom,
                  int flags);
// After the host window moved or was resized.
int MAP_MoveWnd(int handle);

int MAP_InsertVehicle(int handle, int vehicle);
// The selected vehicle shows its popup and the map follows it.
int MAP_SelectVehicle(int handle, int vehicle);
int MAP_DeleteVehicle(int handle, int vehicle);
int MAP_SetVehicleName(int handle, int vehicle, const char16_t* name);
// Moves the vehicle (inserting it when needed) with its arrow turned to
// sector x 45 degrees clockwise from north (0..7); state must be 0. The
// speed and note texts are drawn beside the arrow as plain text; popupHtml
// is shown in the popup as rich text (class 'b' is bold), so the caller
// escapes what it puts in.
int MAP_UpdateVehicle(int handle, int vehicle, const char16_t* longitude, const char16_t* latitude,
                      int sector, int state, const char16_t* speedText, const char16_t* noteText,
                      const char16_t* popupHtml);

// Track ids are unique in the process; points pushed are shown at the next
// MAP_TKDrawPoint.
int MAP_TKInsertTrack(int handle, int* track);
int MAP_TKPushPoint(int track, const char16_t* longitude, const char16_t* latitude);
int MAP_TKDrawPoint(int track);
int MAP_TKDeleteTrack(int track);

// GPS (WGS-84) coordinates as the tiles of map type 0 are drawn: unchanged
// for a WGS-84 server, moved to GCJ-02 or BD-09 for servers in those data.
int MAP_FixGps(double longitude, double latitude, double* outLongitude, double* outLatitude);
// Between coordinate frames: 0 GPS (WGS-84), 1 the tiles of map type 0, 2 the
// tiles of map type 3. Only steps from WGS-84 towards GCJ-02 and BD-09 are
// made; another step is MAP_E_ARGUMENT with the point copied unchanged.
int MAP_ConvertGps(int from, double longitude, double latitude, int to, double* outLongitude,
                   double* outLatitude);

}  // extern "C"
