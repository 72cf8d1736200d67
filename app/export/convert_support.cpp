/*
 * Turns the saved settings into what the convertor and the desktop need. Nothing is cached here:
 * each call asks CSetting again, so a changed folder, colour or frame gap counts from the next
 * call on.
 */
#include "app/export/convert_support.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>
#include <algorithm>

#include "app/playback/av_convertor.h"
#include "app/ui/dialog_seam.h"

std::string GetOutputFolder() { return CSetting::GetInstance()->GetOutputPath(); }

bool OpenFolder(const std::string& folder) {
  // fromLocalFile keeps characters such as '#' and '%' part of the path instead of URL syntax.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

bool OpenFolderOf(const std::string& path) {
  return OpenFolder(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
}

bool ChangeOutputFolder(QWidget* owner, QLineEdit* edit) {
  QString folder = ChooseFolder(owner, QString::fromStdString(GetOutputFolder()));
  if (folder.isEmpty()) return false;
  if (!folder.endsWith('/')) folder += '/';
  if (!CSetting::GetInstance()->SetOutputPath(folder.toStdString())) return false;
  // The field changes only after the setting was stored, so it does not show a folder that was
  // refused.
  edit->setText(folder);
  return true;
}

std::vector<int> ColourFlagsOf(const VideoParams& params, std::span<const int> channels) {
  const auto& eight = params.channelSwitch;
  // With the second switch off and the others on, channels {0, 1, 8} give {1, 0, 0}: channel 8
  // needs all eight.
  const int beyond = std::all_of(std::begin(eight), std::end(eight), [](int f) { return f != 0; });
  std::vector<int> flags;
  for (const int channel : channels)
    flags.push_back(channel >= 0 && channel < 8 ? (eight[channel] != 0) : beyond);
  return flags;
}

void ApplyConvertColour(CAVConvertor& convertor, std::span<const int> channels) {
  CSetting* setting = CSetting::GetInstance();
  // With the option off the convertor gets no colour call at all.
  if (!setting->GetVideoConvert()) return;
  const VideoParams params = setting->GetVideoParams();
  convertor.SetConvertColourParams(ColourFlagsOf(params, channels), params.saturation, params.hue,
                                   params.brightness, params.contrast);
}

int ConvertFrameGap() { return std::max(CSetting::GetInstance()->GetTwoFrameDiffTime(), 0); }

int ConvertCodec(size_t files, bool mpeg4) { return files > 1 || mpeg4 ? 1 : 0; }
