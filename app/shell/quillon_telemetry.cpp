// The main window's bridge from the playing group's info frames to the map,
// the video page and the charts, and the map's start-up and type changes.
// Info frames arrive on engine threads: they are copied and posted, and
// everything else runs on the GUI thread.
#include <QApplication>
#include <QTimerEvent>
#include <charconv>
#include <cstring>

#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/playback/device_text.h"
#include "app/playback/gps_text.h"
#include "app/playback/kamuer.h"
#include "app/shell/dlg_top.h"
#include "app/shell/quillon_dlg.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/shell_messages.h"
#include "app/ui/window_message.h"
#include "base/utility.h"
#include "platform/core/clock.h"

namespace {

constexpr int kMapPollMs = 200;
constexpr int kTextRestartForMap = 10606;

// Copies the record at offset at of the block and moves past it; false when
// the record would reach past the block's length.
template <typename Record>
bool TakeRecord(const uint8_t* block, size_t length, size_t& at, Record& record) {
  if (length < at || length - at < sizeof(Record)) return false;
  std::memcpy(&record, block + at, sizeof(Record));
  at += sizeof(Record);
  return true;
}

}  // namespace

// --- Map start-up and type changes ------------------------------------------------

void CQuillonDlg::StartMap() {
  const MapSettings settings = CSetting::GetInstance()->GetMapSettings();
  const HWND host = pages_->MapHost();
  if (!host || !map_.InitMap(settings.type, host, settings.longitude, settings.latitude)) return;
  map_.SetAddress(settings.pagePath);
  map_.SetMarkerCallback(&CQuillonDlg::MapTypeChangedCallback);
  map_timer_ = startTimer(kMapPollMs);
}

void CQuillonDlg::timerEvent(QTimerEvent* e) {
  if (e->timerId() != map_timer_) return QDialog::timerEvent(e);
  if (!map_.IsLoadComplete()) return;
  if (!CSetting::GetInstance()->IsEnglishLanguage()) map_.ShowToolbar();
  killTimer(map_timer_);
  map_timer_ = 0;
}

void CQuillonDlg::MapTypeChangedCallback(void*, const char16_t* mapType, uintptr_t, uintptr_t,
                                         uintptr_t) {
  if (!mapType) return;
  const std::string text = WideToUtf8(mapType);
  int type = 0;  // text that is no number reads as 0
  std::from_chars(text.data(), text.data() + text.size(), type);
  CSetting* setting = CSetting::GetInstance();
  if (type == setting->GetMapType()) return;
  setting->SetMapOptions(type, setting->GetTrackGps(), setting->GetFixGps());
  AfxMessageBox(kTextRestartForMap);
  setting->SetRestartFlag(1);
  // The main window closes as by WM_CLOSE; the program restarts at exit.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* main = dynamic_cast<CQuillonDlg*>(window))
      main->Handle().Call([main] { main->reject(); });
  }
}

// --- Info frames (engine threads) -------------------------------------------------

int CQuillonDlg::InfoFrameCallback(int, const InfoBlockHeader* block, int length, unsigned tsLow,
                                   unsigned tsHigh, void* user) {
  if (!block || !user || length <= 0) return 0;
  const uint64_t timeStamp = (uint64_t{tsHigh} << 32) | tsLow;
  static_cast<CQuillonDlg*>(user)->PostInfoRecords(reinterpret_cast<const uint8_t*>(block),
                                                   static_cast<size_t>(length), timeStamp);
  return 0;
}

void CQuillonDlg::PostInfoRecords(const uint8_t* block, size_t length, uint64_t timeStamp) {
  InfoBlockHeader head;
  size_t at = 0;
  if (!TakeRecord(block, length, at, head)) return;
  // Only the copies cross to the GUI thread, and only while the window is
  // open: the handle drops what reaches a closed window.
  const PostHandle window = Handle();
  const bool hasStatus = head.flags & kInfoHasStatus;
  GpsRecord gps;
  if ((head.flags & kInfoHasGps) && TakeRecord(block, length, at, gps))
    window.Call([this, gps, timeStamp, hasStatus] { OnGpsRecord(gps, timeStamp, hasStatus); });
  SensorRecord sensor;
  if ((head.flags & kInfoHasSensor) && TakeRecord(block, length, at, sensor))
    window.Call([this, sensor, timeStamp] { OnSensorRecord(sensor, timeStamp); });
  StatusRecord status;
  if ((head.flags & kInfoHasStatus) && TakeRecord(block, length, at, status))
    window.Call([this, status, timeStamp] { OnStatusRecord(status, timeStamp); });
}

// --- Info records (GUI thread) ----------------------------------------------------

void CQuillonDlg::OnGpsRecord(const GpsRecord& gps, uint64_t timeStamp, bool blockHasStatus) {
  // Recordings without status samples have their speed only here; where a
  // status sample comes, its speed stays the one shown. Every sample counts,
  // as status samples do: the interval below paces only the map.
  if (!blockHasStatus && !status_seen_) ShowSpeed(gps.speed, gps.speedUnit == 1, timeStamp);
  if (!IsTickElapsed(last_gps_tick_, CSetting::GetInstance()->GetGpsInterval())) return;
  last_gps_tick_ = platform::GetTickCount();
  pages_->Telemetry().SetSpeedUnit(gps.speedUnit);
  UpdateVehiclePosition(gps);
}

void CQuillonDlg::OnStatusRecord(const StatusRecord& status, uint64_t timeStamp) {
  CTelemetryView& view = pages_->Telemetry();
  last_status_ = status;
  status_seen_ = true;
  view.ShowStatusOsd(status);
  ShowSpeed(status.speed, status.status[6], timeStamp);
  view.AddIoSample(timeStamp, status.status[7]);
}

// The speed label (tenths) and the speed chart (whole units) from a sample
// in hundredths; unit 0 is km/h.
void CQuillonDlg::ShowSpeed(int hundredths, int32_t unit, uint64_t timeStamp) {
  CTelemetryView& view = pages_->Telemetry();
  last_speed_ = static_cast<int16_t>(hundredths / 10);
  last_speed_unit_ = unit;
  view.SetSpeed(last_speed_, last_speed_unit_);
  view.AddSpeed(hundredths / 100, timeStamp);
}

void CQuillonDlg::OnSensorRecord(const SensorRecord& sensor, uint64_t timeStamp) {
  pages_->Telemetry().AddSensorSample(sensor, timeStamp);
}

void CQuillonDlg::UpdateVehiclePosition(const GpsRecord& gps) {
  std::string longitude, latitude;
  if (!FormatCoordinates(longitude, gps, latitude)) return;
  UpdateMapAndVideo(gps, longitude, latitude);
  CSetting::GetInstance()->SavePosition(longitude, latitude);
}

void CQuillonDlg::UpdateMapAndVideo(const GpsRecord& gps, const std::string& longitude,
                                    const std::string& latitude) {
  CTelemetryView& view = pages_->Telemetry();
  const std::string speed = FormatSpeed(last_speed_, last_speed_unit_ != 0);
  if (CSetting::GetInstance()->GetTrackGps()) {
    map_.InsertTrack();
  } else {
    map_.DeleteTrack();
  }
  const int sector = HeadingToSector(gps.heading / 100);
  view.SetHeading(sector);
  // The device texts of the recording, read within their fields.
  const TerminalInfo& terminal = Results().terminal;
  std::string vehicle = DeviceFieldText(terminal.text3);
  if (vehicle.empty()) vehicle = DeviceFieldText(terminal.text1);
  const std::string driver = DeviceFieldText(terminal.driver);
  SYSTEMTIME sampleTime;
  AddSecondsToSystemTime(sampleTime, view.GetFileInfo().start, view.GetPlayTime() / 1000);
  map_.UpdateVehicle(speed, longitude, latitude, sector, vehicle, gps, last_status_, sampleTime,
                     driver);
}

// --- Playback (video page) --------------------------------------------------------

void CQuillonDlg::ShowFirstGpsPoint(CKamuer& player) {
  GpsRecord gps{};
  std::string longitude, latitude;
  if (!player.ReadFirstGpsInfo(gps) || !FormatCoordinates(longitude, gps, latitude)) return;
  map_.SetCenter(longitude, latitude);
  pages_->Telemetry().SetPositionText(longitude, latitude);
}

void CQuillonDlg::OnPlaybackFileOpened(const FileInfo& info, const std::string& firstPath) {
  if (!pages_->Page(1)->isVisible()) {
    top_->SelectTab(1);
    PostWindowMessage(this, UM_SWITCH_PAGE, kTabVideoPage, 0);
  }
  CTelemetryView& view = pages_->Telemetry();
  view.ResetCharts(info);
  status_seen_ = false;
  const std::vector<FileGroupRecord>& groups = Results().groups;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (firstPath != FirstMemberPath(groups[i])) continue;
    model_.MarkPlayed(i);
    view.UpdatePlayedMark(i);
    return;
  }
}

void CQuillonDlg::OnPlaybackClosed() {
  map_.DeleteVehicle();
  map_.DeleteTrack();
  pages_->Telemetry().ClearPlayback();
}
