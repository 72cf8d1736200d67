#include "platform/map/tile_fetcher.h"

#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A server that accepts the connection and never answers must not hold one
// of the two request slots for long.
constexpr int kTransferTimeoutMs = 15000;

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
      manager_.get(request);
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
  QImage image;
  if (reply->error() == QNetworkReply::NoError) image.loadFromData(reply->readAll());
  if (image.isNull())
    emit TileFailed(url);
  else
    emit TileArrived(url, image);
  StartNext();
}
