// One map: raster tiles of its map type's server (or, without them, a grid
// of degrees), a scale bar, the tracks, the vehicles with their arrows and the
// popup of the selected one. It fills its host window; the user pans by
// dragging and zooms with the wheel. Everything is painted in paintEvent from
// what the map holds, so grab() shows the map as it stands.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "platform/map/tile_source.h"

namespace map_colours {
inline const QColor kLand(242, 239, 233);
inline const QColor kGridLine(190, 184, 170);
inline const QColor kGridText(110, 104, 92);
inline const QColor kTrackLine(30, 90, 200);
inline const QColor kVehicleFill(200, 30, 30);
}  // namespace map_colours

class CTileFetcher;
class CMapToolbar;

struct MapVehicle {
  QString name;
  QString speedText;
  QString extraText;
  QString popupHtml;
  double longitude = 0;
  double latitude = 0;
  int sector = 0;  // heading in steps of 45 degrees clockwise from north
  bool placed = false;
  bool popupOpen = false;
};

class CMapWidget : public QWidget {
 public:
  // Shows (longitude, latitude) at zoom from the start, so that no tile of
  // another place is ever asked for.
  CMapWidget(QWidget* host, int mapType, const std::array<MapTileSource, 4>& sources,
             CTileFetcher* fetcher, QString noTilesText, QPointF center, int zoom);
  ~CMapWidget() override;

  // Follows the host's client area.
  void FillHost();
  void SetCenter(double longitude, double latitude, int zoom);
  QPointF Center() const { return {centerLongitude_, centerLatitude_}; }
  int Zoom() const { return zoom_; }
  // Where a point lies in this widget at the current view.
  QPointF ScreenPoint(double longitude, double latitude) const;

  void ShowToolbar(int margin, bool show);
  void SetTypeChosenHandler(std::function<void(int)> chosen) { typeChosen_ = std::move(chosen); }

  bool HasVehicle(int id) const { return vehicles_.count(id) != 0; }
  void InsertVehicle(int id);
  void DeleteVehicle(int id);
  void SelectVehicle(int id);
  void SetVehicleName(int id, const QString& name);
  // Inserts the vehicle when it is not there yet; the selected vehicle stays
  // in view.
  void UpdateVehicle(int id, const MapVehicle& state);

  void AddTrack(int id);
  void PushTrackPoint(int id, double longitude, double latitude);
  // Shows the points pushed so far.
  void DrawTrack(int id);
  void RemoveTrack(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Track {
    QList<QPointF> points;  // x longitude, y latitude
    qsizetype drawn = 0;
  };
  struct TileIndex {
    int x;  // may lie outside the world: the world repeats east and west
    int y;
  };

  QPointF CenterWorld() const;
  QList<TileIndex> VisibleTiles() const;
  quint64 TileKey(const TileIndex& tile) const;
  QUrl TileUrl(const TileIndex& tile) const;
  void ViewChanged();
  void RequestVisibleTiles();
  void DropHiddenTiles();
  void TileArrived(const QUrl& url, const QImage& image);
  void TileFailed(const QUrl& url);
  bool ShowsMissingTiles() const;

  void PaintGrid(QPainter& painter) const;
  void PaintTiles(QPainter& painter) const;
  void PaintTracks(QPainter& painter) const;
  void PaintVehicle(QPainter& painter, const MapVehicle& vehicle) const;
  void PaintPopup(QPainter& painter, const MapVehicle& vehicle) const;
  static QString VehicleLabel(const MapVehicle& vehicle);
  // Where the missing-tiles note is drawn.
  QRectF NoTilesRect(const QFontMetrics& metrics) const;
  void PaintScaleBar(QPainter& painter) const;
  void PaintNotes(QPainter& painter) const;
  int VehicleAt(QPoint point) const;

  QPointer<QWidget> host_;
  const int mapType_;
  const std::array<MapTileSource, 4> sources_;
  const MapTileSource& source_;
  QPointer<CTileFetcher> fetcher_;
  const QString noTilesText_;
  double centerLongitude_;
  double centerLatitude_;
  int zoom_;
  QHash<quint64, QImage> tiles_;
  QHash<QUrl, quint64> requested_;
  QHash<quint64, qint64> failedAt_;  // tile key -> ms since the epoch
  std::map<int, MapVehicle> vehicles_;
  int selected_ = -1;
  std::map<int, Track> tracks_;
  CMapToolbar* toolbar_ = nullptr;
  std::function<void(int)> typeChosen_;
  bool dragging_ = false;
  QPoint dragFrom_;
  QPointF dragCenterWorld_;
};
