// The pages the main window hosts until the file, video and log pages are
// built: plain grey pages that keep what the main window hands them.
#pragma once

#include "app/browser/page_host.h"

class CQtNativeWindow;

// Keeps the telemetry the main window hands the video page.
class CEmptyTelemetry : public CTelemetryView {
 public:
  // Keeps the last record, as the other single values here do; the vectors instead grow with each
  // call, so a test can check order and number.
  void ShowStatusOsd(const StatusRecord& record) override { status = record; }
  void SetSpeed(int tenths, int unit) override {
    speedTenths = tenths;
    speedUnit = unit;
  }
  void SetHeading(int value) override { sector = value; }
  // Longitude comes first in the joined text: "1.5" and "2.5" give "1.5, 2.5".
  void SetPositionText(const std::string& longitude, const std::string& latitude) override {
    positionText = longitude + ", " + latitude;
  }
  // Answers with whatever the test put into the field; no setter here changes it.
  FileInfo GetFileInfo() const override { return fileInfo; }
  int GetPlayTime() const override { return playTimeMs; }
  void SetSpeedUnit(int unit) override { chartUnit = unit; }
  // The time stamp is dropped, so speeds can be checked by value and order but not by time.
  void AddSpeed(int speed, uint64_t) override { speeds.push_back(speed); }
  void AddIoSample(uint64_t, int inputs) override { ioSamples.push_back(inputs); }
  // Of the sensor record just x is kept, paired with its time stamp.
  void AddSensorSample(const SensorRecord& sensor, uint64_t timeStamp) override {
    sensors.emplace_back(sensor.x, timeStamp);
  }
  void ResetCharts(const FileInfo& info) override { chartSpans.push_back(info.durationMs); }
  // Counts the call and leaves the recorded samples in place, so they can still be read
  // afterwards.
  void ClearPlayback() override { ++playbackClears; }
  void UpdatePlayedMark(size_t index) override { playedRows.push_back(index); }

  StatusRecord status{};
  int speedTenths = 0;
  int speedUnit = 0;
  // Starts at -1 so that a heading of 0 can be told from no heading at all.
  int sector = -1;
  std::string positionText;
  FileInfo fileInfo{};
  int playTimeMs = 0;
  int chartUnit = -1;
  std::vector<int> speeds;
  std::vector<int> ioSamples;
  std::vector<std::pair<int16_t, uint64_t>> sensors;  // x, time stamp
  std::vector<uint32_t> chartSpans;
  int playbackClears = 0;
  std::vector<size_t> playedRows;
};

// Records what the main window hands over in public fields and answers its questions from others,
// which a test fills beforehand. Nothing is played, searched or loaded.
class CEmptyPages : public CPageHost {
 public:
  void CreatePages(QWidget* main) override;
  // Null for a number outside 0 to 2, and also for a valid one until CreatePages has run.
  QWidget* Page(int n) const override { return n >= 0 && n < 3 ? pages_[n] : nullptr; }

  void StopPlayback() override { ++stops; }
  void PlayGroup(const FileGroupRecord& group) override { played.push_back(group); }
  void PlayFile(const std::string& path) override { playedFiles.push_back(path); }
  void SetGroups(const CGroupList& groups, const char*) override { videoGroups = groups; }
  bool IsConverting() const override { return converting; }
  void SetFullScreen(bool on) override { fullScreen = on; }
  HWND MapHost() const override;
  CTelemetryView& Telemetry() override { return telemetry; }
  void SetFileListGroups(const CGroupList& groups) override { fileListGroups = groups; }
  void EnableCriteria(bool on) override { criteriaEnabled = on; }
  SearchCriteria GetCriteria() const override { return criteria; }
  std::string GetCriteriaFolder() const override { return criteriaFolder; }
  SYSTEMTIME GetSelectedDay() const override { return selectedDay; }
  // Keeps the days alone, replacing those of an earlier search.
  void ShowSearchResults(const SearchResults& results) override { shownDays = results.days; }
  void ShowEventTypes(const SearchResults& results) override {
    eventTypes = results.eventInputNames.size();
  }
  // Ignores the stop check and returns at once, as there is no lengthy work to break off.
  void LoadGroups(const CGroupList& groups, const std::function<bool()>&) override {
    loadedGroups = groups.size();
  }

  // What the main window handed over, and what the pages would answer.
  int stops = 0;
  std::vector<FileGroupRecord> played;
  std::vector<std::string> playedFiles;
  CGroupList videoGroups;
  CGroupList fileListGroups;
  std::vector<DayRecord> shownDays;
  size_t eventTypes = 0;
  size_t loadedGroups = 0;  // written by the loading worker, read after it ends
  bool converting = false;
  bool fullScreen = false;
  bool criteriaEnabled = true;
  SearchCriteria criteria;
  std::string criteriaFolder;
  SYSTEMTIME selectedDay{};
  CEmptyTelemetry telemetry;

 private:
  // Plain pointers, since the widget given to CreatePages is the parent of the pages and deletes
  // them.
  QWidget* pages_[3] = {};
  CQtNativeWindow* mapHost_ = nullptr;
};
