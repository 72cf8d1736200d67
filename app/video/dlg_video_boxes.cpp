// The video page's commands that open boxes: snapshot, conversion, batch
// conversion, printed report and picture parameters.
#include <QDateTime>
#include <QFileInfo>
#include <filesystem>

#include "app/export/dlg_convert.h"
#include "app/export/dlg_get_picture.h"
#include "app/export/dlg_multi_convert.h"
#include "app/export/dlg_video_param.h"
#include "app/export/snapshot_file.h"
#include "app/playback/device_text.h"
#include "app/playback/gps_text.h"
#include "app/shell/message_box_types.h"
#include "app/shell/operate_log.h"
#include "app/ui/dialog_seam.h"
#include "app/video/dlg_video.h"
#include "app/video/video_page_owner.h"

namespace {

const char kSnapshotFilter[] = "JPG File (*.jpg)";
const char kSnapshotSuffix[] = ".jpg";

// The local time and the channel counted from 1.
QString SnapshotName(int channel) {
  return QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss") +
         QString("_%1").arg(channel + 1);
}

}  // namespace

void CDlgVideo::CaptureSnapshot() {
  if (!player_.IsOpen()) return;
  const int channel = SoundChannel();
  if (channel >= channels_) return;
  QString path = ChooseSaveFile(this, SnapshotName(channel), kSnapshotFilter);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += kSnapshotSuffix;
  // Logs the snapshot only when the file was written, and reports a failure.
  SaveSnapshot(player_, channel, path.toStdString(), CurrentPath());
}

bool CDlgVideo::IsConverting() const { return convert_box_ && convert_box_->IsConverting(); }

void CDlgVideo::OpenConvertBox() {
  StopPlayback();
  if (current_ >= 0 && current_ < static_cast<int>(groups_.size())) {
    convert_box_->ShowForGroup(groups_[current_].set, player_.GetPluginName());
  } else {
    convert_box_->showNormal();
    convert_box_->raise();
  }
  LogWithPath(kOpConvertAvi);
}

void CDlgVideo::OpenBatchConvert() {
  const std::vector<FileGroupRecord>* all = owner_ ? owner_->AllGroups() : nullptr;
  RunBatchConvert(this, player_.GetPluginName(), all ? *all : groups_);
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
  if (!player_.IsOpen() || current_ < 0 || current_ >= static_cast<int>(groups_.size())) return {};
  const ChannelSetRecord& set = groups_[current_].set;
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
