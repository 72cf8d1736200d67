#include "platform/map/tests/tile_server.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

const QColor TestTileServer::kTileColor(40, 160, 90);

TestTileServer::TestTileServer(Mode mode) : mode_(mode) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(kTileColor);
  QBuffer buffer(&tile_);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, &TestTileServer::Accept);
}

TestTileServer::~TestTileServer() {
  // The sockets go with the server, after the members they report to.
  for (QTcpSocket* socket : std::as_const(open_)) socket->disconnect(this);
}

QString TestTileServer::UrlTemplate() const {
  return QString("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
}

void TestTileServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    open_.insert(socket);
    mostOpen_ = std::max(mostOpen_, OpenConnections());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      open_.remove(socket);
      received_.remove(socket);
      socket->deleteLater();
    });
  }
}

void TestTileServer::Read(QTcpSocket* socket) {
  QByteArray& received = received_[socket];
  received += socket->readAll();
  for (qsizetype end; (end = received.indexOf("\r\n\r\n")) >= 0;) {
    const QList<QByteArray> lines = received.left(end).split('\n');
    received.remove(0, end + 4);
    requests_.append(QString::fromLatin1(lines.front().split(' ').value(1)));
    for (const QByteArray& line : lines)
      if (line.toLower().startsWith("user-agent:"))
        userAgents_.append(QString::fromLatin1(line.mid(11).trimmed()));
    if (mode_ == Mode::kSilent) continue;
    const QByteArray body = mode_ == Mode::kServe ? tile_ : QByteArray("broken");
    const QByteArray status = mode_ == Mode::kServe ? "200 OK" : "500 Internal Server Error";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nCache-Control: max-age=3600\r\n\r\n" +
                  body);
  }
}
