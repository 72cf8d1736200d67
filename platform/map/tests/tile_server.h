// A tile server on the loopback interface for the map tests: it serves one
// generated picture for every tile (cacheable for an hour), answers every
// request with an error, or accepts connections and never answers. The
// hostile ones answer without end (up to a bound), with a picture that is
// small as a file and huge once decoded, with a 4096x4096 picture, with a
// tile in a format other than PNG and JPEG, or with the tile padded to
// 50 MB, written at once, without a length or with it announced.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

class TestTileServer : public QObject {
 public:
  enum class Mode { kServe, kFail, kSilent, kEndless, kBomb, kHuge, kBitmap, kFlood, kAnnounced };
  // What an endless answer sends at most.
  static constexpr qint64 kEndlessBound = qint64{256} << 20;
  // The length of a flooding answer.
  static constexpr qint64 kFloodBytes = qint64{50} << 20;
  static const QColor kTileColor;

  explicit TestTileServer(Mode mode);
  ~TestTileServer() override;

  QString UrlTemplate() const;
  // Request paths ("/16/x/y.png") and User-Agent headers in order of arrival.
  const QStringList& Requests() const { return requests_; }
  const QStringList& UserAgents() const { return userAgents_; }
  int OpenConnections() const { return static_cast<int>(open_.size()); }
  int MostOpenConnections() const { return mostOpen_; }
  qint64 BodyBytes() const { return static_cast<qint64>(tile_.size()); }
  // Bytes of endless answers written so far.
  qint64 EndlessBytesSent() const { return endlessSent_; }

 private:
  void Accept();
  void Read(QTcpSocket* socket);
  void Answer(QTcpSocket* socket);
  void SendMore(QTcpSocket* socket);

  const Mode mode_;
  QTcpServer server_;
  QByteArray tile_;
  QStringList requests_;
  QStringList userAgents_;
  QSet<QTcpSocket*> open_;
  QHash<QTcpSocket*, QByteArray> received_;
  int mostOpen_ = 0;
  qint64 endlessSent_ = 0;
};
