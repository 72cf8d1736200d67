/*
 * Keeps the view as a centre in degrees plus a zoom, and projects through world pixels at that
 * zoom to place tiles, tracks and vehicles. Changes to centre, zoom or size pass through
 * ViewChanged, which asks the fetcher for the tiles still lacking and schedules a repaint. Answers
 * come back as signals carrying a URL, which requested_ turns into the key for tiles_ or
 * failedAt_. Vehicle and track calls change the held maps, and paintEvent later draws from that
 * state without altering it. Mouse and wheel input ends in the same SetCenter as the outside
 * calls.
 */
#include "platform/map/map_widget.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/map/map_toolbar.h"
#include "platform/map/tile_fetcher.h"
#include "platform/map/web_mercator.h"

namespace {

using namespace map_colours;

// Tiles a map keeps in memory beyond those it shows.
constexpr int kKeptTiles = 64;
// A tile that failed is asked for again only after this long.
constexpr qint64 kRetryMs = 30000;
// The selected vehicle is brought back to the centre when it comes closer
// than this to the edge.
constexpr int kFollowMargin = 40;
constexpr int kPopupWidth = 240;

// The sign becomes a letter: -0.5 with one decimal and 'E', 'W' reads 0.5°W. Values within 1e-12
// of zero are snapped first, so a rounding residue from stepping the grid isn't labelled as west
// or south.
QString DegreeText(double value, int decimals, char positive, char negative) {
  if (std::fabs(value) < 1e-12) value = 0;
  return QString::number(std::fabs(value), 'f', decimals) + QChar(0xB0) +
         QChar(value < 0 ? negative : positive);
}

// Decimals needed to tell grid steps apart: 0.5 gives ceil(0.301) = 1, 0.01 gives 2, and 10 gives
// -1, raised to 0. The 1e-9 keeps rounding noise in log10 from turning an exact 2 into 3. The step
// must be above zero.
int DecimalsOf(double step) {
  return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

QString DistanceText(double metres) {
  if (metres >= 1000) return QString::number(metres / 1000, 'g', 6) + " km";
  return QString::number(metres, 'g', 6) + " m";
}

// A label on a light box, left-top at point.
void PaintLabel(QPainter& painter, QPointF point, const QString& text) {
  // Only the size of this rectangle is used, because boundingRect is relative to the text's
  // baseline and not to point.
  const QRectF box = painter.fontMetrics().boundingRect(text).adjusted(-3, -1, 3, 1);
  const QRectF placed(point, box.size());
  painter.fillRect(placed, QColor(255, 255, 255, 215));
  painter.setPen(Qt::black);
  painter.drawText(placed, Qt::AlignCenter, text);
}

// Where a label drawn at point by PaintLabel lies.
QRectF LabelRect(const QFontMetrics& metrics, QPointF point, const QString& text) {
  // The margins must match those in PaintLabel, or the popup would keep clear of the wrong area.
  return QRectF(point, metrics.boundingRect(text).adjusted(-3, -1, 3, 1).size());
}

// The popup's place near the arrow at `at`: above it, else below its label,
// else beside it, the first that stays inside bounds and clear of what must
// stay readable; above, held inside, when none is.
QRectF PlacePopup(QSizeF size, QPointF at, const QRectF& bounds, const std::vector<QRectF>& keep) {
  const double w = size.width(), h = size.height();
  // Starts 22 pixels under the arrow and moves below kept boxes that share its horizontal span.
  // With the arrow at y 100 and its label ending at 125, the popup starts at 129. The 14-pixel
  // limit leaves out boxes that begin higher than the arrow, such as a note at the top of the map.
  double below = at.y() + 22;
  for (const QRectF& r : keep)
    if (r.left() < at.x() + w / 2 && r.right() > at.x() - w / 2 && r.top() >= at.y() - 14)
      below = std::max(below, r.bottom() + 4);
  const QRectF candidates[] = {
      {at.x() - w / 2, at.y() - 22 - h, w, h},
      {at.x() - w / 2, below, w, h},
      {at.x() - 22 - w, at.y() - h / 2, w, h},
  };
  // Shifts a box sideways but not vertically, so a candidate that is too high or too low still
  // fails the test below. The inner max keeps clamp's upper limit from falling under its lower one
  // when the popup is wider than bounds.
  const auto inside = [&](QRectF box) {
    box.moveLeft(
        std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - w)));
    return box;
  };
  for (const QRectF& candidate : candidates) {
    const QRectF box = inside(candidate);
    if (bounds.contains(box) &&
        std::none_of(keep.begin(), keep.end(), [&](const QRectF& r) { return r.intersects(box); }))
      return box;
  }
  QRectF box = inside(candidates[0]);
  // Holding the top edge keeps the beginning of the text visible even when the popup is taller
  // than the map.
  box.moveTop(std::max(bounds.top(), box.top()));
  return box;
}

}  // namespace

// source_ refers into this widget's own copy of the sources, so sources_ must stay declared before
// it. mapType indexes that array unchecked and must be 0 to 3.
CMapWidget::CMapWidget(QWidget* host, int mapType, const std::array<MapTileSource, 4>& sources,
                       CTileFetcher* fetcher, QString noTilesText, QPointF center, int zoom)
    : QWidget(host),
      host_(host),
      mapType_(mapType),
      sources_(sources),
      source_(sources_[mapType]),
      fetcher_(fetcher),
      noTilesText_(std::move(noTilesText)),
      centerLongitude_(center.x()),
      centerLatitude_(std::clamp(center.y(), -kMaxLatitude, kMaxLatitude)),
      zoom_(std::clamp(zoom, kMinZoom, kMaxZoom)) {
  // Qt then skips erasing the background, which relies on paintEvent filling the whole widget
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  // Without a fetcher the map still works and simply requests no tiles.
  if (fetcher_) {
    connect(fetcher_, &CTileFetcher::TileArrived, this, &CMapWidget::TileArrived);
    connect(fetcher_, &CTileFetcher::TileFailed, this, &CMapWidget::TileFailed);
  }
  // Sizing comes before showing, so that the first tile request covers the host's real area.
  FillHost();
  show();
}

CMapWidget::~CMapWidget() {
  // The QPointer is null if the fetcher was destroyed first, so either order of destruction works.
  if (fetcher_) fetcher_->Forget(this);
}

void CMapWidget::FillHost() {
  if (host_) setGeometry(host_->rect());
}

QPointF CMapWidget::CenterWorld() const {
  return LonLatToWorld(centerLongitude_, centerLatitude_, zoom_);
}

// The centre lands in the middle of the widget: on an 800 x 600 map it is (400, 300), and a point
// 100 world pixels to its east is at x 500.
QPointF CMapWidget::ScreenPoint(double longitude, double latitude) const {
  return LonLatToWorld(longitude, latitude, zoom_) - CenterWorld() +
         QPointF(width() / 2.0, height() / 2.0);
}

// Latitude is clamped because the Mercator projection runs to infinity at the poles. Longitude is
// stored as given.
void CMapWidget::SetCenter(double longitude, double latitude, int zoom) {
  centerLongitude_ = longitude;
  centerLatitude_ = std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  ViewChanged();
}

// The toolbar is created on the first call, even one that hides it, and is owned by this widget as
// its child. The lambda reads typeChosen_ at the click, so the handler may be set or replaced
// afterwards.
void CMapWidget::ShowToolbar(int margin, bool show) {
  if (!toolbar_) {
    toolbar_ = new CMapToolbar(this, sources_, mapType_, noTilesText_, [this](int type) {
      if (typeChosen_) typeChosen_(type);
    });
  }
  toolbar_->move(margin, margin);
  toolbar_->setVisible(show);
}

void CMapWidget::InsertVehicle(int id) {
  // An existing vehicle is left as it is. A new one has placed false, so it is neither drawn nor
  // clickable until UpdateVehicle gives it a position.
  vehicles_.try_emplace(id);
  update();
}

void CMapWidget::DeleteVehicle(int id) {
  vehicles_.erase(id);
  // Clearing the selection keeps a vehicle inserted later under the same id from being followed at
  // once.
  if (selected_ == id) selected_ = -1;
  update();
}

void CMapWidget::SelectVehicle(int id) {
  const auto found = vehicles_.find(id);
  if (found == vehicles_.end()) return;
  selected_ = id;
  found->second.popupOpen = true;
  // An unplaced vehicle still holds 0, 0, so the map doesn't jump there; once selected, it is
  // followed from its first UpdateVehicle.
  if (found->second.placed) SetCenter(found->second.longitude, found->second.latitude, zoom_);
  update();
}

void CMapWidget::SetVehicleName(int id, const QString& name) {
  vehicles_[id].name = name;
  update();
}

void CMapWidget::UpdateVehicle(int id, const MapVehicle& state) {
  MapVehicle& vehicle = vehicles_[id];
  // The assignment below replaces the whole struct, so the name and the popup state, which belong
  // to other calls, are saved and put back. placed is forced to true whatever state says.
  const QString name = vehicle.name;
  const bool popupOpen = vehicle.popupOpen;
  vehicle = state;
  vehicle.name = name;
  vehicle.popupOpen = popupOpen;
  vehicle.placed = true;
  if (id == selected_) {
    const QPointF at = ScreenPoint(vehicle.longitude, vehicle.latitude);
    // On an 800 x 600 map this is x 40 to 760 and y 40 to 560; a selected vehicle at x 770
    // recentres the map, while one at x 700 leaves it still.
    const QRectF inner =
        QRectF(rect()).adjusted(kFollowMargin, kFollowMargin, -kFollowMargin, -kFollowMargin);
    if (!inner.contains(at)) SetCenter(vehicle.longitude, vehicle.latitude, zoom_);
  }
  update();
}

void CMapWidget::AddTrack(int id) { tracks_.try_emplace(id); }

void CMapWidget::PushTrackPoint(int id, double longitude, double latitude) {
  // Creates the track if the id is new. No repaint is asked for, as drawn still marks how many
  // points are visible.
  tracks_[id].points.append({longitude, latitude});
}

void CMapWidget::DrawTrack(int id) {
  Track& track = tracks_[id];
  // A count is enough because points are only appended, so the first drawn entries stay the same
  // until the next call.
  track.drawn = track.points.size();
  update();
}

void CMapWidget::RemoveTrack(int id) {
  tracks_.erase(id);
  update();
}

// --- tiles -------------------------------------------------------------------

QList<CMapWidget::TileIndex> CMapWidget::VisibleTiles() const {
  QList<TileIndex> tiles;
  // floor matters for a view reaching west of the world: -10 pixels belongs to column -1, where a
  // plain cast would give 0. Columns may run past either side, but rows are held to the 0 to count
  // - 1 that exist. With 256-pixel tiles, a left edge at 1000 and a width of 800 give columns 3 to
  // 7, since the last pixel is 1799.
  const QPointF topLeft = CenterWorld() - QPointF(width() / 2.0, height() / 2.0);
  const int count = 1 << zoom_;
  const int x0 = static_cast<int>(std::floor(topLeft.x() / kTileSize));
  const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y() / kTileSize)));
  const int x1 = static_cast<int>(std::floor((topLeft.x() + width() - 1) / kTileSize));
  const int y1 =
      std::min(count - 1, static_cast<int>(std::floor((topLeft.y() + height() - 1) / kTileSize)));
  // Twice the middle index, compared with 2 * t.x below to avoid halves: for columns 3 to 7 it is
  // 10, so column 5 is at distance 0 and column 3 at 4.
  const QPointF middle(x0 + x1, y0 + y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) tiles.append({x, y});
  // The middle of the view first.
  std::stable_sort(tiles.begin(), tiles.end(), [&](const TileIndex& a, const TileIndex& b) {
    const auto distance = [&](const TileIndex& t) {
      return std::abs(2 * t.x - middle.x()) + std::abs(2 * t.y - middle.y());
    };
    return distance(a) < distance(b);
  });
  return tiles;
}

quint64 CMapWidget::TileKey(const TileIndex& tile) const {
  const int count = 1 << zoom_;
  // Wraps the column into the world, also for negative values: with 4 columns, -1 becomes 3. Zoom,
  // column and row then take separate bit ranges, which needs column and row below 2^28 and a row
  // that isn't negative; VisibleTiles ensures the latter.
  const quint64 x = static_cast<quint64>(((tile.x % count) + count) % count);
  return (static_cast<quint64>(zoom_) << 56) | (x << 28) | static_cast<quint64>(tile.y);
}

QUrl CMapWidget::TileUrl(const TileIndex& tile) const {
  const int count = 1 << zoom_;
  // Must wrap as TileKey does, so that repeated copies of the world share one key and one URL.
  return source_.TileUrl(zoom_, ((tile.x % count) + count) % count, tile.y);
}

void CMapWidget::ViewChanged() {
  RequestVisibleTiles();
  update();
}

void CMapWidget::RequestVisibleTiles() {
  if (!fetcher_ || !source_.HasTiles() || width() <= 0 || height() <= 0) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QList<QUrl> urls;
  // Starting afresh means that an answer for a tile no longer in view finds no entry and is
  // ignored; tiles still awaited are entered again below.
  requested_.clear();
  for (const TileIndex& tile : VisibleTiles()) {
    const quint64 key = TileKey(tile);
    if (tiles_.contains(key)) continue;
    // A tile that failed 10 seconds ago is skipped; after 30 seconds its entry is removed and it
    // is requested again. This is checked when the view changes, not by a timer.
    if (const auto failed = failedAt_.find(key); failed != failedAt_.end()) {
      if (now - failed.value() < kRetryMs) continue;
      failedAt_.erase(failed);
    }
    const QUrl url = TileUrl(tile);
    // A view wider than the world holds the same tile several times, and one request serves them
    // all.
    if (requested_.contains(url)) continue;
    requested_.insert(url, key);
    urls.append(url);
  }
  // The list is passed even when empty, in VisibleTiles order, so the tiles nearest the middle
  // lead.
  fetcher_->SetWanted(this, urls);
  DropHiddenTiles();
}

void CMapWidget::DropHiddenTiles() {
  const QList<TileIndex> visible = VisibleTiles();
  // With 20 tiles in view, nothing is dropped until more than 84 are held; then everything out of
  // view goes at once. Short pans back and forth can thus reuse tiles already loaded.
  if (tiles_.size() <= visible.size() + kKeptTiles) return;
  QHash<quint64, QImage> kept;
  for (const TileIndex& tile : visible)
    if (const auto found = tiles_.find(TileKey(tile)); found != tiles_.end())
      kept.insert(found.key(), found.value());
  tiles_.swap(kept);
}

void CMapWidget::TileArrived(const QUrl& url, const QImage& image) {
  const auto found = requested_.find(url);
  // The signal names no map, so a URL this map isn't waiting for is passed over.
  if (found == requested_.end()) return;
  tiles_.insert(found.value(), image);
  requested_.erase(found);
  update();
}

void CMapWidget::TileFailed(const QUrl& url) {
  const auto found = requested_.find(url);
  if (found == requested_.end()) return;
  // The time starts the retry delay, and the entry also makes the missing-tiles note appear at the
  // repaint.
  failedAt_.insert(found.value(), QDateTime::currentMSecsSinceEpoch());
  requested_.erase(found);
  update();
}

// True without a tile server too. As a retry removes the tile's failedAt_ entry, the note
// disappears while the new request is pending unless another visible tile has failed.
bool CMapWidget::ShowsMissingTiles() const {
  if (!source_.HasTiles()) return true;
  for (const TileIndex& tile : VisibleTiles())
    if (failedAt_.contains(TileKey(tile))) return true;
  return false;
}

// --- painting ----------------------------------------------------------------

void CMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The order below is the stacking order: the grid shows through where a tile is lacking,
  // vehicles lie over tracks, and the popup covers vehicles. The scale bar and notes come last.
  painter.fillRect(rect(), kLand);
  PaintGrid(painter);
  PaintTiles(painter);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintTracks(painter);
  for (const auto& [id, vehicle] : vehicles_)
    if (vehicle.placed) PaintVehicle(painter, vehicle);
  if (const auto found = vehicles_.find(selected_);
      found != vehicles_.end() && found->second.placed && found->second.popupOpen)
    PaintPopup(painter, found->second);
  PaintScaleBar(painter);
  PaintNotes(painter);
}

void CMapWidget::PaintGrid(QPainter& painter) const {
  const QPointF topLeft =
      WorldToLonLat(CenterWorld() - QPointF(width() / 2.0, height() / 2.0), zoom_);
  const QPointF bottomRight =
      WorldToLonLat(CenterWorld() + QPointF(width() / 2.0, height() / 2.0), zoom_);
  const double pixelsPerDegree = WorldSize(zoom_) / 360.0;
  const double lonStep = GridStepDegrees(pixelsPerDegree, 120);
  // Mercator stretches latitude by 1 / cos: at 60 degrees a degree is twice as tall, so latitude
  // lines get their own step. The clamped centre latitude keeps the cosine above zero.
  const double latStep =
      GridStepDegrees(pixelsPerDegree / std::cos(centerLatitude_ * std::numbers::pi / 180.0), 120);
  painter.setPen(QPen(kGridLine, 1));
  // Begins at the first multiple of the step inside the view, so lines stay on round degrees while
  // panning: a left edge at 113.2 with step 0.5 gives ceil(226.4) * 0.5 = 113.5.
  for (double lon = std::ceil(topLeft.x() / lonStep) * lonStep; lon <= bottomRight.x();
       lon += lonStep) {
    const double x = ScreenPoint(lon, centerLatitude_).x();
    painter.setPen(QPen(kGridLine, 1));
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    painter.setPen(kGridText);
    painter.drawText(QPointF(x + 3, height() - 26), DegreeText(lon, DecimalsOf(lonStep), 'E', 'W'));
  }
  // Starts from the bottom edge, since latitude grows upwards while y grows downwards.
  for (double lat = std::ceil(bottomRight.y() / latStep) * latStep; lat <= topLeft.y();
       lat += latStep) {
    const double y = ScreenPoint(centerLongitude_, lat).y();
    painter.setPen(QPen(kGridLine, 1));
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
    painter.setPen(kGridText);
    painter.drawText(QPointF(width() - 90, y - 3), DegreeText(lat, DecimalsOf(latStep), 'N', 'S'));
  }
}

void CMapWidget::PaintTiles(QPainter& painter) const {
  const QPointF topLeft = CenterWorld() - QPointF(width() / 2.0, height() / 2.0);
  for (const TileIndex& tile : VisibleTiles()) {
    const auto found = tiles_.find(TileKey(tile));
    if (found == tiles_.end()) continue;
    // The position uses the unwrapped column while the key is wrapped, so one image can be drawn
    // in several copies of the world.
    const QPointF at(tile.x * kTileSize - topLeft.x(), tile.y * kTileSize - topLeft.y());
    // The target rectangle scales images of another pixel size to the tile grid.
    painter.drawImage(QRectF(at, QSizeF(kTileSize, kTileSize)), found.value());
  }
}

void CMapWidget::PaintTracks(QPainter& painter) const {
  painter.setPen(QPen(kTrackLine, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const auto& [id, track] : tracks_) {
    QPolygonF line;
    for (qsizetype i = 0; i < track.drawn; ++i)
      line.append(ScreenPoint(track.points[i].x(), track.points[i].y()));
    // A polyline needs two points to show anything, so a single point is drawn as a dot by the
    // round pen.
    if (line.size() == 1) painter.drawPoint(line.front());
    painter.drawPolyline(line);
  }
}

void CMapWidget::PaintVehicle(QPainter& painter, const MapVehicle& vehicle) const {
  const QPointF at = ScreenPoint(vehicle.longitude, vehicle.latitude);
  painter.save();
  painter.translate(at);
  // The arrow is defined pointing up around (0, 0), so moving the origin to the vehicle first
  // makes it turn in place. Sector 2 gives 90 degrees, east; the mask keeps other values within 0
  // to 7, so 9 counts as 1.
  painter.rotate(45.0 * (vehicle.sector & 7));
  const QPolygonF arrow({{0, -13}, {9, 10}, {0, 5}, {-9, 10}});
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(kVehicleFill);
  painter.drawPolygon(arrow);
  // Undoes the rotation before the label is drawn, which keeps the text upright.
  painter.restore();
  const QString label = VehicleLabel(vehicle);
  if (!label.isEmpty()) PaintLabel(painter, at + QPointF(14, 6), label);
}

QString CMapWidget::VehicleLabel(const MapVehicle& vehicle) {
  // Empty parts add no space: "Bus 7", "40 km/h" and an empty note give "Bus 7 40 km/h".
  QString label = vehicle.name;
  if (!vehicle.speedText.isEmpty()) label += (label.isEmpty() ? "" : " ") + vehicle.speedText;
  if (!vehicle.extraText.isEmpty()) label += (label.isEmpty() ? "" : " ") + vehicle.extraText;
  return label;
}

QRectF CMapWidget::NoTilesRect(const QFontMetrics& metrics) const {
  // The 8 pixels allow for the label's padding, and 4 more separate it from the right edge: on an
  // 800-pixel map a 100-pixel text starts at x 688.
  const int w = metrics.horizontalAdvance(noTilesText_) + 8;
  return LabelRect(metrics, QPointF(width() - w - 4, 4), noTilesText_);
}

void CMapWidget::PaintPopup(QPainter& painter, const MapVehicle& vehicle) const {
  // An open popup without text is not drawn, though popupOpen stays set.
  if (vehicle.popupHtml.isEmpty()) return;
  QTextDocument document;
  document.setDefaultFont(font());
  document.setDefaultStyleSheet(".b { font-weight: bold; }");
  document.setHtml(vehicle.popupHtml);
  // The width must be set before size() is read, because the height depends on where lines wrap.
  document.setTextWidth(kPopupWidth);
  const QSizeF size = document.size();
  const QPointF at = ScreenPoint(vehicle.longitude, vehicle.latitude);
  // The arrow, its label and the missing-tiles note stay in sight.
  const QFontMetrics metrics(font());
  // The offset (14, 6) has to match the one in PaintVehicle, or the popup could cover the label.
  std::vector<QRectF> keep{QRectF(at - QPointF(14, 14), QSizeF(28, 28)),
                           LabelRect(metrics, at + QPointF(14, 6), VehicleLabel(vehicle))};
  if (ShowsMissingTiles()) keep.push_back(NoTilesRect(metrics));
  const QRectF box = PlacePopup(size, at, QRectF(rect()).adjusted(2, 2, -2, -2), keep);
  QPainterPath shape;
  shape.addRoundedRect(box, 4, 4);
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.setBrush(QColor(255, 255, 255, 240));
  painter.drawPath(shape);
  painter.save();
  // drawContents paints from the origin, so the origin is moved to the box's corner.
  painter.translate(box.topLeft());
  document.drawContents(&painter);
  painter.restore();
}

void CMapWidget::PaintScaleBar(QPainter& painter) const {
  const double metresPerPixel = MetresPerPixel(centerLatitude_, zoom_);
  const double metres = ScaleBarMetres(metresPerPixel, 120);
  // At 5 metres per pixel, a 500-metre bar is 100 pixels long. The scale holds for the centre
  // latitude, as Mercator's scale varies from north to south.
  const double length = metres / metresPerPixel;
  const QPointF left(10, height() - 12);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(left, left + QPointF(length, 0));
  painter.drawLine(left, left - QPointF(0, 6));
  painter.drawLine(left + QPointF(length, 0), left + QPointF(length, -6));
  painter.drawText(left + QPointF(4, -6), DistanceText(metres));
}

void CMapWidget::PaintNotes(QPainter& painter) const {
  const QFontMetrics metrics = painter.fontMetrics();
  if (source_.HasTiles() && !source_.attribution.isEmpty()) {
    const int w = metrics.horizontalAdvance(source_.attribution) + 8;
    PaintLabel(painter, QPointF(width() - w, height() - metrics.height() - 2), source_.attribution);
  }
  if (ShowsMissingTiles()) PaintLabel(painter, NoTilesRect(metrics).topLeft(), noTilesText_);
}

// --- input -------------------------------------------------------------------

int CMapWidget::VehicleAt(QPoint point) const {
  // Hits within 14 pixels of the arrow's origin count, and -1 means none. Where arrows overlap,
  // the lowest id wins because the map is ordered by id.
  for (const auto& [id, vehicle] : vehicles_) {
    if (!vehicle.placed) continue;
    const QPointF delta = ScreenPoint(vehicle.longitude, vehicle.latitude) - point;
    if (std::hypot(delta.x(), delta.y()) <= 14) return id;
  }
  return -1;
}

// A new size changes which tiles are visible even though the centre stays.
void CMapWidget::resizeEvent(QResizeEvent*) { ViewChanged(); }

void CMapWidget::showEvent(QShowEvent*) { ViewChanged(); }

void CMapWidget::wheelEvent(QWheelEvent* event) {
  // Only the wheel's direction counts, so one event changes the zoom by one level however large
  // its delta.
  const int step = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
  const int zoom = std::clamp(zoom_ + step, kMinZoom, kMaxZoom);
  if (zoom == zoom_) return;
  // Keep the point under the cursor where it is.
  const QPointF cursor = event->position() - QPointF(width() / 2.0, height() / 2.0);
  // World pixels double with each zoom level. With the centre at x 1000 and the cursor 100 to its
  // right, zooming in gives 1100 * 2 - 100 = 2100; the point is now at 2200, still 100 right of
  // the centre.
  const QPointF world = (CenterWorld() + cursor) * std::ldexp(1.0, zoom - zoom_) - cursor;
  const QPointF center = WorldToLonLat(world, zoom);
  SetCenter(center.x(), center.y(), zoom);
  event->accept();
}

void CMapWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const int id = VehicleAt(event->position().toPoint()); id >= 0) {
    MapVehicle& vehicle = vehicles_[id];
    // A click on another vehicle opens its popup, and a click on the selected one toggles it. This
    // must run before selected_ changes, or the two cases couldn't be told apart. Unlike
    // SelectVehicle, the map isn't recentred.
    vehicle.popupOpen = id != selected_ || !vehicle.popupOpen;
    selected_ = id;
    update();
    return;
  }
  dragging_ = true;
  dragFrom_ = event->position().toPoint();
  dragCenterWorld_ = CenterWorld();
}

void CMapWidget::mouseMoveEvent(QMouseEvent* event) {
  // A press on a vehicle doesn't start a drag, so moving the mouse after it leaves the map still.
  if (!dragging_) return;
  // The offset is taken from where the drag began, not from the last move, so rounding doesn't
  // build up. Moving 30 pixels right puts the centre 30 pixels further left in the world.
  const QPointF center = WorldToLonLat(dragCenterWorld_ - (event->position() - dragFrom_), zoom_);
  SetCenter(center.x(), center.y(), zoom_);
}

void CMapWidget::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }
