/*
 * Plays a small HTTP server inside the test's own event loop, so it answers only while the test
 * lets events run. The body is built once, in the constructor, from the mode. Accept hooks up each
 * connection, Read collects its bytes and records every complete request, and Answer then replies
 * as the mode demands; SendMore keeps an endless reply going. The recorded paths, agents and
 * connection counts are what the tests compare with.
 */
#include "platform/map/tests/tile_server.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

const QColor TestTileServer::kTileColor(40, 160, 90);

namespace {

QByteArray Encoded(const QImage& picture, const char* format, int quality = -1) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, format, quality);
  return data;
}

QImage Filled(int width, int height, QImage::Format format, QColor colour) {
  QImage picture(width, height, format);
  picture.fill(colour);
  return picture;
}

QByteArray BodyOf(TestTileServer::Mode mode) {
  using Mode = TestTileServer::Mode;
  switch (mode) {
    case Mode::kBomb:  // some tens of kilobytes, 36 MB decoded
      return Encoded(Filled(6000, 6000, QImage::Format_Grayscale8, Qt::black), "PNG");
    case Mode::kHuge:
      // The low quality keeps the file small, as the fetcher test requires a body under 1 MB so
      // that length is not the reason for refusal.
      return Encoded(Filled(4096, 4096, QImage::Format_RGB32, TestTileServer::kTileColor), "JPEG",
                     10);
    case Mode::kBitmap:
      return Encoded(Filled(256, 256, QImage::Format_RGB32, TestTileServer::kTileColor), "BMP");
    case Mode::kFlood:
    case Mode::kAnnounced: {
      // A whole tile first: read to its end, the answer would show.
      QByteArray body =
          Encoded(Filled(256, 256, QImage::Format_RGB32, TestTileServer::kTileColor), "PNG");
      // The zeros follow the finished PNG, so the picture at the front stays whole.
      body.resize(TestTileServer::kFloodBytes, '\0');
      return body;
    }
    default:
      return Encoded(Filled(256, 256, QImage::Format_RGB32, TestTileServer::kTileColor), "PNG");
  }
}

}  // namespace

TestTileServer::TestTileServer(Mode mode) : mode_(mode), tile_(BodyOf(mode)) {
  // No port is given, so the system picks a free one; UrlTemplate reads it back.
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, &TestTileServer::Accept);
}

// server_ is declared before open_ and received_ and so is destroyed after them. A socket closing
// at that point would otherwise run the disconnected handler on sets that no longer exist.
TestTileServer::~TestTileServer() {
  // The sockets go with the server, after the members they report to.
  for (QTcpSocket* socket : std::as_const(open_)) socket->disconnect(this);
}

QString TestTileServer::UrlTemplate() const {
  return QString("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
}

void TestTileServer::Accept() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    open_.insert(socket);
    mostOpen_ = std::max(mostOpen_, OpenConnections());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      open_.remove(socket);
      received_.remove(socket);
      // Deleted later because the socket is still emitting the signal being handled.
      socket->deleteLater();
    });
  }
}

void TestTileServer::Read(QTcpSocket* socket) {
  QByteArray& received = received_[socket];
  received += socket->readAll();
  // A request may arrive in pieces or together with the next one. Whatever follows the last blank
  // line stays in the buffer for the next call.
  for (qsizetype end; (end = received.indexOf("\r\n\r\n")) >= 0;) {
    const QList<QByteArray> lines = received.left(end).split('\n');
    received.remove(0, end + 4);
    // The path is the second word of the request line: "GET /16/3/5.png HTTP/1.1" gives
    // "/16/3/5.png".
    requests_.append(QString::fromLatin1(lines.front().split(' ').value(1)));
    // Header names are compared in lower case, as HTTP ignores their case. The name with its colon
    // is 11 characters long, and trimming also drops the carriage return left by the split.
    for (const QByteArray& line : lines)
      if (line.toLower().startsWith("user-agent:"))
        userAgents_.append(QString::fromLatin1(line.mid(11).trimmed()));
    Answer(socket);
  }
}

void TestTileServer::Answer(QTcpSocket* socket) {
  // The request has already been recorded by Read, so tests can count what a silent server was
  // asked.
  if (mode_ == Mode::kSilent) return;
  if (mode_ == Mode::kEndless) {
    // No length: the body runs until the connection closes.
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n"
        "Cache-Control: max-age=3600\r\n\r\n");
    // Each time some bytes have gone out, the queue is topped up again.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { SendMore(socket); });
    SendMore(socket);
    return;
  }
  if (mode_ == Mode::kFlood || mode_ == Mode::kAnnounced) {
    // The whole answer written at once; the connection closes once it is sent.
    const QByteArray length = mode_ == Mode::kAnnounced
                                  ? "Content-Length: " + QByteArray::number(tile_.size()) + "\r\n"
                                  : QByteArray();
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n" + length +
                  "Cache-Control: max-age=3600\r\n\r\n");
    socket->write(tile_);
    socket->disconnectFromHost();
    return;
  }
  const QByteArray body = mode_ == Mode::kFail ? QByteArray("broken") : tile_;
  const QByteArray status = mode_ == Mode::kFail ? "500 Internal Server Error" : "200 OK";
  socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nCache-Control: max-age=3600\r\n\r\n" + body);
}

// Keeps a little queued, so what was sent stays close to what the client took.
void TestTileServer::SendMore(QTcpSocket* socket) {
  static const QByteArray piece(64 * 1024, '\0');
  // Stops queueing at four pieces, 262144 bytes.
  while (socket->state() == QAbstractSocket::ConnectedState &&
         socket->bytesToWrite() < 4 * piece.size()) {
    // The total runs over all connections of this server and counts bytes when they are queued.
    // The bound of 256 MB is reached after 4096 pieces.
    if (endlessSent_ >= kEndlessBound) {
      socket->disconnectFromHost();
      return;
    }
    socket->write(piece);
    endlessSent_ += piece.size();
  }
}
