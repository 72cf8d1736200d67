// The map's row of map-type buttons: one button per distinct tile source
// (map types that name the same server share one), the current one checked.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "platform/map/tile_source.h"

class CMapToolbar : public QWidget {
 public:
  // chosen is called with the map type of a button the user clicks when it
  // is not the current one; a source without a name is labelled unnamed.
  CMapToolbar(QWidget* parent, const std::array<MapTileSource, 4>& sources, int currentType,
              const QString& unnamed, std::function<void(int)> chosen);
};
