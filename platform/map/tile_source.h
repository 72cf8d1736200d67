// The tile servers of the map types, as "Map/tiles.ini" names them: one
// section per map type ([Type0], [Type1], [Type3]) with Name, Url (an http or
// https template holding {z}, {x} and {y}), Attribution and Datum.
#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <string>

#include "platform/map/gps_datum.h"

struct MapTileSource {
  QString name;
  QString urlTemplate;  // empty: no tiles, the map draws its grid
  QString attribution;
  MapDatum datum = MapDatum::kWgs84;

  bool HasTiles() const { return !urlTemplate.isEmpty(); }
  QUrl TileUrl(int zoom, int x, int y) const;
};

// The map types the toolbar offers, in its order.
constexpr std::array<int, 3> kMapTypes = {0, 1, 3};

// The sources of every map type (index = map type, 0..3). A key of the
// per-user copy wins over the same key of the shipped file. A source whose
// Url is not an http(s) template with the three fields, or whose Datum is
// unknown, is left without tiles and reported through qWarning.
std::array<MapTileSource, 4> LoadTileSources(const std::string& userCopy,
                                             const std::string& shipped);

// The per-user copy and the shipped file of this program.
std::string UserTileSourcePath();
std::string ShippedTileSourcePath();
