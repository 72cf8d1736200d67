#include "app/export/snapshot_file.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <filesystem>

#include "app/core/operate_log.h"
#include "app/core/shell_utility.h"
#include "app/playback/kamuer.h"
#include "app/ui/dlg_msg_tip.h"

namespace {

constexpr int kTextSnapshotFailed = 64201;

// The bytes of from written into the file to, which keeps its own mode
// (copying the file would give it the private mode of from).
bool CopyBytes(const std::string& from, const std::string& to) {
  QFile in(QString::fromStdString(from)), out(QString::fromStdString(to));
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const QByteArray bytes = in.readAll();
  return out.write(bytes) == bytes.size() && out.flush();
}

// The picture written to file in the format that name says.
bool WritePicture(const std::string& picture, const std::string& file, const std::string& name) {
  if (QString::fromStdString(name).endsWith(".bmp", Qt::CaseInsensitive))
    return CopyBytes(picture, file);
  const QImage image(QString::fromStdString(picture), "BMP");
  return !image.isNull() && image.save(QString::fromStdString(file), "JPEG", 90);
}

}  // namespace

std::string TakeSnapshot(CKamuer& player, int channel) {
  std::string picture = MakeTempBmpPath("snapshot");
  if (!picture.empty() && !player.CaptureBmp(picture, channel)) {
    std::filesystem::remove(picture);
    picture.clear();
  }
  if (picture.empty()) AfxMessageBox(kTextSnapshotFailed);
  return picture;
}

bool SaveSnapshot(const std::string& picture, const std::string& path,
                  const std::string& description) {
  const bool written = ReplaceFileWith(
      path, [&](const std::string& temp) { return WritePicture(picture, temp, path); });
  if (!written) {
    AfxMessageBox(kTextSnapshotFailed);
    return false;
  }
  WriteOperateLog(kOpSnapshot, description.c_str());
  return true;
}
