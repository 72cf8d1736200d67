// A tile server on the loopback interface for the map tests: it serves one
// generated picture for every tile (cacheable for an hour), answers every
// request with an error, or accepts connections and never answers.
#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTcpServer>

class TestTileServer : public QObject {
 public:
  enum class Mode { kServe, kFail, kSilent };
  static const QColor kTileColor;

  explicit TestTileServer(Mode mode);
  ~TestTileServer() override;

  QString UrlTemplate() const;
  // Request paths ("/16/x/y.png") and User-Agent headers in order of arrival.
  const QStringList& Requests() const { return requests_; }
  const QStringList& UserAgents() const { return userAgents_; }
  int OpenConnections() const { return static_cast<int>(open_.size()); }
  int MostOpenConnections() const { return mostOpen_; }

 private:
  void Accept();
  void Read(QTcpSocket* socket);

  const Mode mode_;
  QTcpServer server_;
  QByteArray tile_;
  QStringList requests_;
  QStringList userAgents_;
  QSet<QTcpSocket*> open_;
  QHash<QTcpSocket*, QByteArray> received_;
  int mostOpen_ = 0;
};
