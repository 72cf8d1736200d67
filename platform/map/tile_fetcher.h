// Fetches map tiles for every map of the process over one network manager:
// at most two requests at a time (so at most two connections to a server),
// only tiles a map still shows, answers cached per user on disk as the
// server's caching headers allow.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <map>

class QNetworkReply;

class CTileFetcher : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxRequests = 2;

  // cacheFolder: where answers are kept (created when missing); at most
  // cacheBytes, the oldest entries dropped first.
  CTileFetcher(const QString& cacheFolder, qint64 cacheBytes, QObject* parent = nullptr);

  // Replaces the tiles owner wants, most wanted first; queued tiles nobody
  // wants any more are never requested.
  void SetWanted(const QObject* owner, const QList<QUrl>& urls);
  void Forget(const QObject* owner) { SetWanted(owner, {}); }

  int RequestsInFlight() const { return static_cast<int>(inFlight_.size()); }

 signals:
  void TileArrived(const QUrl& url, const QImage& image);
  void TileFailed(const QUrl& url);

 private:
  void StartNext();
  // Moves what the reply holds to its body; false, with the reply cut off,
  // once the body would be longer than a tile may be.
  bool Take(QNetworkReply* reply);
  void Finished(QNetworkReply* reply);

  QNetworkAccessManager manager_;
  std::map<const QObject*, QList<QUrl>> wanted_;
  QSet<QUrl> inFlight_;
  QHash<QNetworkReply*, QByteArray> bodies_;
};
