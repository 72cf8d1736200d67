#include "app/browser/file_manager.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <mutex>

#include "app/browser/tests/browser_test_support.h"

namespace {

// The file manager's D-Bus service as the desktop offers it; it keeps what
// it was asked to show. It lives on a thread of its own, so that the GUI
// thread's blocking call reaches it.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList Shown() {
    std::lock_guard<std::mutex> hold(lock_);
    return shown_;
  }

 public slots:
  void ShowItems(const QStringList& uris, const QString&) {
    std::lock_guard<std::mutex> hold(lock_);
    shown_ += uris;
  }

 private:
  std::mutex lock_;
  QStringList shown_;
};

TEST(FileManagerTest, TheDesktopFileManagerIsAskedToShowTheFile) {
  PrepareTest();
  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QByteArray address = bus.readLine().trimmed();
  // The program's session bus is this one from its first use on.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  QThread thread;
  thread.start();
  FakeFileManager manager;
  manager.moveToThread(&thread);
  QDBusConnection service = QDBusConnection::connectToBus(QString(address), "file-manager");
  ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
  ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &manager,
                                     QDBusConnection::ExportAllSlots));

  const std::string path = NewFolder() + "data base.db";
  EXPECT_TRUE(ShowInFileManager(path));
  EXPECT_EQ(manager.Shown(),
            QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()});

  service.unregisterObject("/org/freedesktop/FileManager1");
  QDBusConnection::disconnectFromBus("file-manager");
  thread.quit();
  thread.wait();
  bus.kill();
  bus.waitForFinished();
}

}  // namespace

#include "file_manager_test.moc"
