#include "platform/map/tile_fetcher.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A server that accepts the connection and never answers must not hold one
// of the two request slots for long.
constexpr int kTransferTimeoutMs = 15000;

// A 256x256 tile takes a few hundred kilobytes at most; a longer answer is
// cut off rather than kept in memory.
constexpr qint64 kMaxReplyBytes = 1 << 20;
constexpr QSize kTileSize(256, 256);
// Enough for a decoded tile; a picture that would need more is not decoded.
constexpr int kDecodeLimitMegabytes = 1;

// Only PNG and JPEG tiles are decoded, known by their first bytes (never by
// the server's word), and only at the tile size.
QImage DecodeTile(const QByteArray& data) {
  QByteArray format;
  if (data.startsWith("\x89PNG\r\n\x1a\n")) format = "png";
  if (data.startsWith("\xFF\xD8\xFF")) format = "jpeg";
  if (format.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(data);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(kDecodeLimitMegabytes);
  if (reader.size() != kTileSize) return {};
  const QImage image = reader.read();
  return image.size() == kTileSize ? image : QImage();
}

QByteArray UserAgent() { return QByteArrayLiteral("Tarnview/" TARNVIEW_VERSION); }

}  // namespace

CTileFetcher::CTileFetcher(const QString& cacheFolder, qint64 cacheBytes, QObject* parent)
    : QObject(parent) {
  auto* cache = new QNetworkDiskCache(&manager_);
  cache->setCacheDirectory(cacheFolder);
  cache->setMaximumCacheSize(cacheBytes);
  manager_.setCache(cache);
  connect(&manager_, &QNetworkAccessManager::finished, this, &CTileFetcher::Finished);
}

void CTileFetcher::SetWanted(const QObject* owner, const QList<QUrl>& urls) {
  if (urls.isEmpty())
    wanted_.erase(owner);
  else
    wanted_[owner] = urls;
  StartNext();
}

void CTileFetcher::StartNext() {
  for (auto& [owner, urls] : wanted_) {
    for (const QUrl& url : urls) {
      if (inFlight_.size() >= kMaxRequests) return;
      if (inFlight_.contains(url)) continue;
      QNetworkRequest request(url);
      request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
      request.setTransferTimeout(kTransferTimeoutMs);
      inFlight_.insert(url);
      QNetworkReply* reply = manager_.get(request);
      connect(reply, &QNetworkReply::downloadProgress, reply,
              [reply](qint64 received, qint64 total) {
                if (received > kMaxReplyBytes || total > kMaxReplyBytes) reply->abort();
              });
    }
  }
}

void CTileFetcher::Finished(QNetworkReply* reply) {
  reply->deleteLater();
  const QUrl url = reply->request().url();
  inFlight_.remove(url);
  for (auto it = wanted_.begin(); it != wanted_.end();) {
    it->second.removeAll(url);
    it = it->second.isEmpty() ? wanted_.erase(it) : std::next(it);
  }
  const bool answered = reply->error() == QNetworkReply::NoError;
  const QImage image = answered ? DecodeTile(reply->readAll()) : QImage();
  if (image.isNull()) {
    // The cache would bring a refused answer back at every start (an answer
    // cut off is not kept).
    if (answered) manager_.cache()->remove(url);
    emit TileFailed(url);
  } else {
    emit TileArrived(url, image);
  }
  StartNext();
}
