// The video page's commands that open boxes: snapshot, conversion, batch
// conversion, printed report and picture parameters.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>

#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/export/dlg_convert.h"
#include "app/export/dlg_get_picture.h"
#include "app/export/dlg_multi_convert.h"
#include "app/export/dlg_video_param.h"
#include "app/export/snapshot_file.h"
#include "app/playback/device_text.h"
#include "app/playback/gps_text.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/message_box_types.h"
#include "app/ui/ui_text.h"
#include "app/video/dlg_video.h"
#include "app/video/video_page_owner.h"

namespace {

const char kSnapshotFilter[] = "JPG File (*.jpg)";
const char kSnapshotSuffix[] = "jpg";
constexpr int kTextReplace = 64203;

// The local time and the channel counted from 1, with the suffix.
QString SnapshotName(int channel) {
  return QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss") +
         QString("_%1.%2").arg(channel + 1).arg(kSnapshotSuffix);
}

// The last snapshot's folder while it exists, else the user's pictures
// folder, else the home folder.
QString SnapshotFolder() {
  const QString last = QString::fromStdString(CSetting::GetInstance()->GetSnapshotFolder());
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The name the user chose for the snapshot; asks before replacing a file,
// and a "no" offers the chooser again. Empty when cancelled.
QString ChooseSnapshotPath(QWidget* parent, int channel) {
  QString path = QDir(SnapshotFolder()).filePath(SnapshotName(channel));
  for (;;) {
    path = ChooseSaveFile(parent, path, kSnapshotFilter, kSnapshotSuffix);
    if (path.isEmpty()) return {};
    if (QFileInfo(path).suffix().isEmpty()) path += QString(".") + kSnapshotSuffix;
    if (!QFileInfo::exists(path) ||
        AfxMessageBox(UiText(kTextReplace).arg(QFileInfo(path).fileName()), MB_YESNO) == IDOK)
      return path;
  }
}

}  // namespace

void CDlgVideo::CaptureSnapshot() {
  if (!player_.IsOpen()) return;
  const int channel = SoundChannel();
  if (channel >= channels_) return;
  // The picture of the moment of the command, however long the naming takes.
  const std::string picture = TakeSnapshot(player_, channel);
  if (picture.empty()) return;
  const QString path = ChooseSnapshotPath(this, channel);
  // Logs the snapshot only when the file was written, and reports a failure.
  if (!path.isEmpty() && SaveSnapshot(picture, path.toStdString(), CurrentPath()))
    CSetting::GetInstance()->SetSnapshotFolder(QFileInfo(path).absolutePath().toStdString());
  std::filesystem::remove(picture);
}

bool CDlgVideo::IsConverting() const { return convert_box_ && convert_box_->IsConverting(); }

void CDlgVideo::OpenConvertBox() {
  StopPlayback();
  if (const FileGroupRecord* group = CurrentRecord()) {
    convert_box_->ShowForGroup(group->set, player_.GetPluginName());
  } else {
    convert_box_->showNormal();
    convert_box_->raise();
  }
  LogWithPath(kOpConvertAvi);
}

void CDlgVideo::OpenBatchConvert() {
  // Held while the box runs, whatever a search ending meanwhile hands over.
  CSearchResultModel::Snapshot all = owner_ ? owner_->AllGroups() : nullptr;
  if (!all) all = groups_.Results();
  RunBatchConvert(this, player_.GetPluginName(), all->groups);
  LogWithPath(kOpBatchConvert);
}

void CDlgVideo::ShowReport() {
  if (!player_.IsOpen()) return;
  ReportContent content;
  content.pictures =
      CaptureReportPictures(player_, layout_.CountOfMode(), SoundChannel(), channels_);
  content.driver = QString::fromStdString(DeviceFieldText(terminal_.driver));
  content.speed = FormatSpeed(speed_, speed_unit_ != 0);
  content.longitude = longitude_;
  content.latitude = latitude_;
  content.heading = heading_;
  ::ShowReport(this, content);
  LogWithPath(kOpReport);
  // The pictures were the report's alone.
  std::error_code ignored;
  for (const std::string& picture : content.pictures) std::filesystem::remove(picture, ignored);
}

std::vector<int> CDlgVideo::PlayingChannels() const {
  const FileGroupRecord* group = CurrentRecord();
  if (!player_.IsOpen() || !group) return {};
  const ChannelSetRecord& set = group->set;
  return std::vector<int>(set.channels, set.channels + channels_);
}

void CDlgVideo::OpenColourBox() {
  CDlgVideoParam box(this);
  colour_box_ = &box;
  const int result = RunModal(box);
  colour_box_ = nullptr;
  if (result == IDOK) ApplyVideoParams(player_, box.GetParams(), PlayingChannels());
}

void CDlgVideo::OnVideoParamChanged(uintptr_t box) {
  // Only the box this page runs speaks for the page.
  if (!colour_box_ || box != reinterpret_cast<uintptr_t>(colour_box_)) return;
  ApplyVideoParams(player_, colour_box_->GetParams(), PlayingChannels());
}
