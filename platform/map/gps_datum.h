// Geodetic data of the tile sources and the public conversions between them:
// GPS receivers give WGS-84, some tile servers draw in GCJ-02 or in BD-09
// (GCJ-02 shifted once more). Conversions run only forward along that chain.
#pragma once

#include <optional>
#include <string_view>

enum class MapDatum { kWgs84, kGcj02, kBd09 };

// "WGS-84", "GCJ-02" or "BD-09" (letter case ignored); nothing otherwise.
std::optional<MapDatum> ParseMapDatum(std::string_view name);

// WGS-84 to GCJ-02; points outside China are left as they are.
void Wgs84ToGcj02(double longitude, double latitude, double& outLongitude, double& outLatitude);
void Gcj02ToBd09(double longitude, double latitude, double& outLongitude, double& outLatitude);

// Converts a point from one datum to another further along the chain (or to
// the same one). False, with the point copied unchanged, for a backward step.
bool ConvertDatum(MapDatum from, MapDatum to, double longitude, double latitude,
                  double& outLongitude, double& outLatitude);
