/*
 * Shows a file by trying the session bus first and the desktop's folder handler second. For
 * /a/b.avi the bus call gets the file itself, the fallback only /a.
 */
#include "app/browser/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kDBusTimeoutMs = 5000;

bool ShowItemOverDBus(const QUrl& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{file.toString()} << QString();
  // Blocks the calling thread for up to five seconds; an error reply or a timeout gives false and
  // so leads to the fallback.
  return bus.call(call, QDBus::Block, kDBusTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowInFileManager(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  if (ShowItemOverDBus(QUrl::fromLocalFile(file.absoluteFilePath()))) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}
