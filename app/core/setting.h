// The main program's configuration: one INI file per user, read once at
// start into fields (the rest on demand) and written through at the moment
// a setting changes. Also holds the command line's folder or file, the
// recording passwords of this run with the remembered one, the restart flag
// and the file associations.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/app_folders.h"
#include "platform/core/profile_file.h"
#include "platform/core/win_types.h"
#include "plugins/framework/fenu_types.h"

struct MapSettings {
  int type = 0;
  std::string pagePath;
  std::string longitude;
  std::string latitude;
};

struct VideoParams {
  int channelSwitch[8] = {};
  int saturation = 0;
  int hue = 0;
  int brightness = 0;
  int contrast = 0;
};

class CSetting {
 public:
  static CSetting* GetInstance();
  static void Release();

  explicit CSetting(AppFolders folders);
  virtual ~CSetting() = default;
  CSetting(const CSetting&) = delete;
  CSetting& operator=(const CSetting&) = delete;

  // Receivers of the two display switches (the engine's DirectDraw and
  // watermark parameters); called at Load and on every change.
  void SetEngineHooks(std::function<void(int)> rgb16, std::function<void(int)> watermark);

  // The start-up read; args is the program's argv (args[0] the program).
  void Load(const std::vector<std::string>& args);
  const std::string& GetConfigPath() const { return configPath_; }
  const std::string& GetProgramFolder() const { return programFolder_; }

  int GetProductVersion() const;

  // Language: 1 Chinese, 2 English, 3 traditional Chinese, 4 Turkish.
  int GetLanguageIndex() const;
  // 0 when n is the stored language; else stores it and returns 1 (the
  // caller restarts). Sets FIXGPS to the language's default (0 for 3, 1
  // otherwise) unless the caller stores FIXGPS itself (keepFixGps).
  int SetLanguage(int n, bool keepFixGps = false);
  std::string GetLanguageFilePath(int n) const;
  std::string GetLanguageName() const;
  bool IsEnglishLanguage() const;
  // The display names of the languages in the current language and the
  // index of the current one; first completes the list with Turkish.
  void FillLanguageCombo(std::vector<std::string>& names, int& selected);

  MapSettings GetMapSettings() const;
  int GetMapType() const { return mapType_; }
  int GetFixGps() const { return fixGps_; }
  int GetTrackGps() const { return trackGps_; }
  int GetGpsInterval() const { return gpsInterval_; }
  bool SavePosition(const std::string& longitude, const std::string& latitude);
  void SetMapOptions(int type, int track, int fix);

  int GetRgb16() const { return rgb16_; }
  int GetWatermark() const { return watermark_; }
  void SetRgb16(int value);
  void SetWatermark(int value);

  int GetIoAlarm() const { return ioAlarm_; }
  int GetAcc() const { return acc_; }
  int GetDriver() const { return driver_; }
  void SetIoAlarm(int flag);
  void SetAcc(int flag);
  void SetDriver(int flag);
  void GetOsdPosition(int& left, int& top, int& position) const;
  void GetAccOsdPosition(int& left, int& top, int& position) const;
  void GetDriverOsdPosition(int& left, int& top, int& position) const;
  void SetOsdPosition(int left, int top, int position);
  void SetAccOsdPosition(int left, int top, int position);
  void SetDriverOsdPosition(int left, int top, int position);

  VideoParams GetVideoParams() const;
  void SetVideoParams(const VideoParams& params);
  int GetVideoConvert() const;
  void SetVideoConvert(int value);
  int GetFilmMode() const { return filmMode_; }
  void SetFilmMode(int value);
  int GetWindowCount() const { return windowCount_; }
  void SetWindowCount(int value);
  // The video page's layout mode ([VIDEO] LAYOUT, 0 until one is chosen);
  // WNDNUM keeps the settings box's cells per side.
  int GetLayoutMode() const { return layoutMode_; }
  void SetLayoutMode(int mode);

  // Texts holding a line break or NUL are refused (false, nothing changes).
  const std::string& GetOutputPath() const { return outputPath_; }
  bool SetOutputPath(const std::string& path);
  std::string GetLastFolder() const { return lastFolder_; }
  bool SetLastFolder(const std::string& path);
  std::string GetCommandLineFolder() const { return commandLineFolder_; }
  std::string GetCommandLineFile() const { return commandLineFile_; }

  int GetAutoCheck() const { return autoCheck_; }
  void SetAutoCheck(int flag);
  // Alarm input i (1..12).
  int GetIoCheck(int i) const;
  void SetIoCheck(int i, int value);
  int GetTwoFrameDiffTime() const;
  int GetShowPicker() const;
  void SetShowPicker(int value);
  int GetHidePicker() const;
  int GetShowMap() const;
  int GetShowCurve() const;
  // Row colour of log type 1, 2 or 3; other types read 0 and write nothing.
  COLORREF GetLogColor(int type) const;
  void SetLogColor(int type, COLORREF color);
  std::string GetLogLastFolder() const;
  bool SetLogLastFolder(const std::string& path);
  // The folder the last snapshot was saved in; empty before the first.
  std::string GetSnapshotFolder() const;
  bool SetSnapshotFolder(const std::string& path);
  std::string GetAppTitle() const;
  // The built-in administrator's password.
  std::string GetAdminPassword() const;

  int GetRestartFlag() const { return restart_; }
  void SetRestartFlag(int flag) { restart_ = flag; }

  // The recording extensions that the start-up question associates and
  // checks (one list, so an answered question stays answered).
  static constexpr const char* kRecordingExtensions[] = {".264", ".avi", ".grec", ".h264"};
  // File associations of any extension (".mp4" too).
  bool IsFileAssociated(const std::string& extension) const;
  void SetFileAssociation(const std::string& extension, bool on);
  // Runs runRelationBox when no folder or file came on the command line,
  // AUTOCHK is on and one of the recording extensions is not associated.
  void CheckFileAssociations(const std::function<void()>& runRelationBox) const;

  // Recording passwords (setting_password.cpp). The list changes on the GUI
  // thread while workers open recordings with it: they take a copy.
  void LoadSavedPassword();
  // False when "authz.dat" could not be written.
  bool StoreSavedPassword() const;
  int GetSavePassword() const;
  void SetSavePassword(int flag);
  // Appends entry to this run's list. Only when keep is true does it become
  // the remembered password written to the file: a password the user did
  // not ask to keep never reaches the disk. False when that write fails.
  bool AddPassword(const PasswordEntry& entry, bool keep);
  // False when the file could not be written: the remembered password and
  // this run's list then stay as they were.
  bool ClearSavedPassword();
  bool HasSavedPassword() const { return savedPasswordFlag_ != 0; }
  void ReloadPasswordList();
  std::vector<PasswordEntry> GetPasswordList() const;
  const std::string& GetPasswordFilePath() const { return authzPath_; }

 private:
  int ReadInt(const char* section, const char* key, int fallback) const;
  std::string ReadString(const char* section, const char* key, const char* fallback) const;
  void WriteInt(const char* section, const char* key, int value) const;
  bool WriteString(const char* section, const char* key, const std::string& value) const;
  void CopyDefaultConfiguration() const;
  void LoadOutputPath();
  void TakeCommandLine(const std::vector<std::string>& args);
  std::string ScrambleKey() const;

  AppFolders folders_;
  std::string configPath_;
  std::string programFolder_;
  int gpsInterval_ = 1000;
  int mapType_ = 0;
  int fixGps_ = 0;
  int trackGps_ = 0;
  int rgb16_ = 0;
  int watermark_ = 0;
  std::string outputPath_;
  int ioAlarm_ = 0;
  int osdPos_ = 1, osdTop_ = 70, osdLeft_ = 60;
  int acc_ = 0;
  int accOsdPos_ = 0, accOsdTop_ = 70, accOsdLeft_ = 60;
  int driver_ = 0;
  int driverOsdPos_ = 0, driverOsdTop_ = 70, driverOsdLeft_ = 60;
  std::string lastFolder_;
  std::string commandLineFolder_;
  std::string commandLineFile_;
  int autoCheck_ = 0;
  std::string programPath_;
  std::string authzPath_;
  int32_t savedPasswordFlag_ = 0;
  PasswordEntry savedPassword_{};
  mutable std::mutex passwordsLock_;
  std::vector<PasswordEntry> passwords_;  // under passwordsLock_
  int filmMode_ = 0;
  int windowCount_ = 2;
  int layoutMode_ = 0;
  int restart_ = 0;
  std::function<void(int)> rgb16Hook_;
  std::function<void(int)> watermarkHook_;
  // The configuration as parsed once by Load, while it runs.
  const platform::ProfileFile* loading_ = nullptr;
};
