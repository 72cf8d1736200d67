#include "app/export/snapshot_file.h"

#include <QImage>
#include <QString>
#include <filesystem>

#include "app/core/operate_log.h"
#include "app/core/shell_utility.h"
#include "app/playback/kamuer.h"
#include "app/ui/dlg_msg_tip.h"

namespace {

constexpr int kTextSnapshotFailed = 64201;

// The picture written to file in the format that name says.
bool WritePicture(const std::string& picture, const std::string& file, const std::string& name) {
  if (QString::fromStdString(name).endsWith(".bmp", Qt::CaseInsensitive)) {
    std::error_code error;
    return std::filesystem::copy_file(picture, file,
                                      std::filesystem::copy_options::overwrite_existing, error);
  }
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
