// What the main window's telemetry bridge shows of the playing group outside
// the map: the video page's texts, the speed, IO and acceleration charts and
// the played mark of the file list. The video page implements it; the bridge
// calls it on the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugins/framework/fenu_types.h"
#include "plugins/framework/info_block.h"

class CTelemetryView {
 public:
  virtual ~CTelemetryView() = default;

  // Video page: alarm and status texts of a status sample, the speed text
  // (tenths, unit byte), the heading sector and the position texts.
  virtual void ShowStatusOsd(const StatusRecord& status) = 0;
  virtual void SetSpeed(int tenths, int unit) = 0;
  virtual void SetHeading(int sector) = 0;
  virtual void SetPositionText(const std::string& longitude, const std::string& latitude) = 0;
  // The playing group's information and position (ms since its start).
  virtual FileInfo GetFileInfo() const = 0;
  virtual int GetPlayTime() const = 0;

  // Charts; timeStamp in microseconds as the engine gives it.
  virtual void SetSpeedUnit(int unit) = 0;
  virtual void AddSpeed(int speed, uint64_t timeStamp) = 0;
  virtual void AddIoSample(uint64_t timeStamp, int inputs) = 0;
  virtual void AddSensorSample(const SensorRecord& sensor, uint64_t timeStamp) = 0;
  // A group starts to play: charts cleared and set to its span and day.
  virtual void ResetCharts(const FileInfo& info) = 0;
  // Playback closed: the acceleration chart cleared, the video cells reset.
  virtual void ClearPlayback() = 0;

  // File list: the row of group index shows it was played.
  virtual void UpdatePlayedMark(size_t index) = 0;
};
