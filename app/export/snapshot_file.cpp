#include "app/export/snapshot_file.h"

#include <QImage>
#include <QString>
#include <filesystem>

#include "app/playback/kamuer.h"
#include "app/shell/dlg_msg_tip.h"
#include "app/shell/operate_log.h"
#include "app/shell/shell_utility.h"

namespace {

constexpr int kTextSnapshotFailed = 64201;

bool WritePicture(CKamuer& player, int channel, const std::string& path) {
  const std::string bitmap = MakeTempBmpPath("snapshot");
  if (bitmap.empty()) return false;
  bool written = false;
  if (player.CaptureBmp(bitmap, channel)) {
    const QString name = QString::fromStdString(path);
    if (name.endsWith(".bmp", Qt::CaseInsensitive)) {
      std::error_code error;
      written = std::filesystem::copy_file(
          bitmap, path, std::filesystem::copy_options::overwrite_existing, error);
    } else {
      const QImage picture(QString::fromStdString(bitmap), "BMP");
      written = !picture.isNull() && picture.save(name, "JPEG", 90);
    }
  }
  std::filesystem::remove(bitmap);
  return written;
}

}  // namespace

bool SaveSnapshot(CKamuer& player, int channel, const std::string& path,
                  const std::string& description) {
  if (!WritePicture(player, channel, path)) {
    AfxMessageBox(kTextSnapshotFailed);
    return false;
  }
  WriteOperateLog(kOpSnapshot, description.c_str());
  return true;
}
