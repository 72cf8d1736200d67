/*
 * Turns a per-user and a shipped ini file into one tile source per map type and builds tile
 * addresses from it. ReadSource checks each section, and only a template that passes reaches
 * urlTemplate, the field HasTiles looks at. TileUrl fills that template with the same function the
 * check uses.
 */
#include "platform/map/tile_source.h"

#include <QDebug>

#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

namespace {

class TwoLayerProfile {
 public:
  TwoLayerProfile(const std::string& userCopy, const std::string& shipped) {
    user_.Load(userCopy);
    shipped_.Load(shipped);
  }
  QString Read(const std::string& section, const char* key) const {
    // What counts is whether Find returned a value, not its text: an empty value found in the
    // user's copy still hides the shipped one.
    auto value = user_.Find(section, key);
    if (!value) value = shipped_.Find(section, key);
    return value ? QString::fromStdString(*value) : QString();
  }

 private:
  platform::ProfileFile user_;
  platform::ProfileFile shipped_;
};

QString FillTemplate(QString text, int zoom, int x, int y) {
  text.replace("{z}", QString::number(zoom));
  text.replace("{x}", QString::number(x));
  text.replace("{y}", QString::number(y));
  return text;
}

bool IsTileTemplate(const QString& text) {
  // Braces are not valid in a strict URL, so the fields are filled with zeros before parsing.
  const QUrl url(FillTemplate(text, 0, 0, 0), QUrl::StrictMode);
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty() &&
         text.contains("{z}") && text.contains("{x}") && text.contains("{y}");
}

MapTileSource ReadSource(const TwoLayerProfile& profile, int type) {
  const std::string section = "Type" + std::to_string(type);
  MapTileSource source;
  source.name = profile.Read(section, "Name");
  source.attribution = profile.Read(section, "Attribution");
  const QString url = profile.Read(section, "Url");
  const QString datumName = profile.Read(section, "Datum");
  // A missing or empty Datum means WGS-84; only a name that cannot be parsed is an error.
  const auto datum = ParseMapDatum(datumName.isEmpty() ? "WGS-84" : datumName.toStdString());
  if (!datum) {
    qWarning("map type %d: unknown datum \"%s\"; the map draws no tiles", type,
             qPrintable(datumName));
    return source;
  }
  source.datum = *datum;
  // A section without Url is no mistake, so it gets no warning. Name, attribution and datum stay
  // set.
  if (url.isEmpty()) return source;
  if (!IsTileTemplate(url)) {
    qWarning("map type %d: \"%s\" is no http(s) tile template with {z}, {x} and {y}", type,
             qPrintable(url));
    return source;
  }
  source.urlTemplate = url;
  return source;
}

}  // namespace

QUrl MapTileSource::TileUrl(int zoom, int x, int y) const {
  return QUrl(FillTemplate(urlTemplate, zoom, x, y));
}

std::array<MapTileSource, 4> LoadTileSources(const std::string& userCopy,
                                             const std::string& shipped) {
  const TwoLayerProfile profile(userCopy, shipped);
  std::array<MapTileSource, 4> sources;
  // Index 2 is not in kMapTypes and keeps an empty source without tiles.
  for (const int type : kMapTypes) sources[type] = ReadSource(profile, type);
  return sources;
}

std::string UserTileSourcePath() { return platform::ConfigFolder() + "/APP_NAME/Map/tiles.ini"; }

std::string ShippedTileSourcePath() { return platform::ProgramFolder() + "Map/tiles.ini"; }
