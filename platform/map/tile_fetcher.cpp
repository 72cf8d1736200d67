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
// cut off rather than kept in memory or in the disk cache.
constexpr qint64 kMaxReplyBytes = 1 << 20;
// What a reply takes of its answer before it is read (and it is read as it
// arrives): all it ever holds, and what the disk cache gets past the limit.
constexpr qint64 kReadBufferBytes = 64 * 1024;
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
      reply->setReadBufferSize(kReadBufferBytes);
      // An answer announced as longer than the limit is refused before any
      // of it arrives.
      connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxReplyBytes)
          reply->abort();
      });
      connect(reply, &QNetworkReply::readyRead, this, [this, reply] { Take(reply); });
    }
  }
}

bool CTileFetcher::Take(QNetworkReply* reply) {
  QByteArray& body = bodies_[reply];
  body += reply->read(kMaxReplyBytes + 1 - body.size());
  if (body.size() <= kMaxReplyBytes) return true;
  reply->abort();  // finishes the reply, which drops its body
  return false;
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
  const QImage image = answered && Take(reply) ? DecodeTile(bodies_.value(reply)) : QImage();
  bodies_.remove(reply);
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
