/*
 * Serves the program's settings from one INI file. Load sets the folders, parses the file once and
 * points loading_ at the result, so the start-up reads through ReadInt and ReadString share one
 * parse; afterwards the same two functions go to the file on disk. Settings with a field are
 * answered from it and their setters change both field and file, while the others are read from
 * the file at each call. SetEngineHooks has to come before Load if the hooks are to receive the
 * start-up values.
 */
#include "app/core/setting.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "app/core/language.h"
#include "app/core/shell_utility.h"
#include "base/utility.h"
#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

namespace {

constexpr char kConfigName[] = "APP_CONFIG_NAME";
constexpr char kDefaultConfig[] = "Player.ini";
constexpr char kDefaultLanguageFile[] = "english";
constexpr size_t kPathChars = 260;
constexpr size_t kNameChars = 259;

CSetting* instance = nullptr;

bool HoldsLineBreak(const std::string& text) {
  // The length 3 is needed: without it the string would end at the NUL and the search would miss
  // that character. A line break inside a value would end its INI line early and turn the rest
  // into a line of its own.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Strips the characters of set from both ends and leaves those in the middle. Text made of nothing
// else gives an empty string; past that check find_last_not_of is sure to find a character.
std::string Trim(const std::string& text, const char* set) {
  const size_t first = text.find_first_not_of(set);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(set) - first + 1);
}

}  // namespace

CSetting* CSetting::GetInstance() {
  if (!instance) instance = new CSetting(AppFolders::Default());
  return instance;
}

// The next GetInstance makes a new object whose fields hold their initial values until Load runs
// on it. Pointers from earlier GetInstance calls are dangling after this.
void CSetting::Release() {
  delete instance;
  instance = nullptr;
}

CSetting::CSetting(AppFolders folders) : folders_(std::move(folders)) {}

void CSetting::SetEngineHooks(std::function<void(int)> rgb16, std::function<void(int)> watermark) {
  rgb16Hook_ = std::move(rgb16);
  watermarkHook_ = std::move(watermark);
}

// While Load runs, the value comes from its parsed copy; at other times from the file, so a change
// on disk is seen at the next call. A missing key gives fallback either way.
int CSetting::ReadInt(const char* section, const char* key, int fallback) const {
  if (!loading_) return platform::GetProfileInt(configPath_, section, key, fallback);
  const std::optional<std::string> value = loading_->Find(section, key);
  return value ? platform::ParseProfileInt(*value) : fallback;
}

std::string CSetting::ReadString(const char* section, const char* key, const char* fallback) const {
  if (!loading_) return platform::GetProfileString(configPath_, section, key, fallback);
  return loading_->Find(section, key).value_or(fallback);
}

void CSetting::WriteInt(const char* section, const char* key, int value) const {
  WriteString(section, key, std::to_string(value));
}

bool CSetting::WriteString(const char* section, const char* key, const std::string& value) const {
  // configPath_ stays empty when Load could not make the configuration folder. Nothing is written
  // then, and changed settings last in their fields for this run.
  if (configPath_.empty()) return false;
  return platform::ModifyProfile(
      configPath_, 0600, [&](platform::ProfileFile& file) { return file.Set(section, key, value); },
      platform::ExistingMode::kReplace);
}

void CSetting::CopyDefaultConfiguration() const {
  const std::string shipped = programFolder_ + kDefaultConfig;
  // An existing user file is left alone, so the shipped defaults are copied just once, before the
  // user has a file.
  if (FileExists(configPath_) || !FileExists(shipped)) return;
  platform::ProfileFile file;
  if (file.Load(shipped)) file.Save(configPath_, 0600, platform::ExistingMode::kReplace);
}

void CSetting::Load(const std::vector<std::string>& args) {
  programFolder_ = folders_.program;
  programPath_ = platform::ProgramPath();
  if (CreatePrivateFolder(folders_.config)) {
    configPath_ = folders_.config + kConfigName;
    CopyDefaultConfiguration();
  }
  // The start-up reads take the file parsed once; later reads see changes.
  platform::ProfileFile file;
  // Without a path the parsed file stays empty, and the reads below all give their fallbacks.
  if (!configPath_.empty()) file.Load(configPath_);
  loading_ = &file;
  // The path is built on programFolder_ and the language index comes from the parsed file, so both
  // have to be set by now.
  CLanguage::GetInstance()->SetFile(GetLanguageFilePath(GetLanguageIndex()));

  mapType_ = ReadInt("MAP", "TYPE", 0);
  fixGps_ = ReadInt("MAP", "FIXGPS", 0);
  gpsInterval_ = ReadInt("MAP", "CARTIMEOUT", 2000);
  trackGps_ = ReadInt("MAP", "TRACKGPS", 0);
  rgb16_ = ReadInt("VIDEO", "RGB16", 0);
  if (rgb16Hook_) rgb16Hook_(rgb16_);
  watermark_ = ReadInt("VIDEO", "WATERMARK", 0);
  if (watermarkHook_) watermarkHook_(watermark_);
  ioAlarm_ = ReadInt("VIDEO", "IOALARM", 1);
  osdLeft_ = ReadInt("VIDEO", "OSDLEFT", 60);
  osdTop_ = ReadInt("VIDEO", "OSDTOP", 70);
  // The alarm line sits near the bottom unless placed otherwise: a camera's
  // own channel name and time take the top left of its picture.
  osdPos_ = ReadInt("VIDEO", "OSDPOS", 1);
  acc_ = ReadInt("VIDEO", "ACC", 0);
  accOsdLeft_ = ReadInt("VIDEO", "ACCOSDLEFT", 60);
  accOsdTop_ = ReadInt("VIDEO", "ACCOSDTOP", 70);
  accOsdPos_ = ReadInt("VIDEO", "ACCOSDPOS", 0);
  driver_ = ReadInt("VIDEO", "DRIVER", 0);
  driverOsdLeft_ = ReadInt("VIDEO", "DRIVEROSDLEFT", 60);
  driverOsdTop_ = ReadInt("VIDEO", "DRIVEROSDTOP", 70);
  driverOsdPos_ = ReadInt("VIDEO", "DRIVEROSDPOS", 0);
  // Product version 3 runs with film mode 0 whatever the file says; SetFilmMode ignores changes
  // for it too.
  filmMode_ = GetProductVersion() == 3 ? 0 : ReadInt("VIDEO", "FILMMODE", 1);
  windowCount_ = ReadInt("VIDEO", "WNDNUM", 2);
  // Values outside 1 to 3 become 2 in the field, while the file keeps what it had: a stored 7
  // reads as 2.
  if (windowCount_ < 1 || windowCount_ > 3) windowCount_ = 2;
  layoutMode_ = ReadInt("VIDEO", "LAYOUT", 0);
  autoCheck_ = ReadInt("SYSTEM", "AUTOCHK", 1);

  LoadOutputPath();
  lastFolder_ = CutUtf8(ReadString("CONFIG", "LAST_FOLDER", ""), kPathChars);
  TakeCommandLine(args);
  LoadSavedPassword();
  // loading_ points at a local object, so it has to be null before Load returns. Until this line a
  // value written to disk would not show in ReadInt or ReadString.
  loading_ = nullptr;
}

void CSetting::LoadOutputPath() {
  outputPath_ = CutUtf8(ReadString("CONFIG", "PATH", ""), kPathChars);
  if (IsFolder(outputPath_)) return;
  // The key keeps its value; the folder beside the program is used for
  // this run (or the user's own one when the program's folder is
  // read-only).
  outputPath_ = programFolder_ + "Output/";
  MakeWritableFolder("Output", outputPath_);
}

void CSetting::TakeCommandLine(const std::vector<std::string>& args) {
  // argv[0] is always the program here; the first argument counts, the
  // rest is ignored.
  commandLineFolder_.clear();
  commandLineFile_.clear();
  std::vector<std::string> pieces;
  for (const std::string& arg : args) {
    // Quotes go first, then the spaces they enclosed, so a quoted " /rec/day 1 " becomes /rec/day
    // 1 with its inner space kept.
    std::string piece = Trim(Trim(arg, "\""), " ");
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  // Arguments that were empty after trimming are already gone, so the program, an empty argument
  // and /rec leave /rec at index 1.
  if (pieces.size() < 2) return;
  // Whatever is not an existing folder is taken as a file, even when nothing exists at that path.
  // At most one of the two fields is filled.
  const std::string& candidate = pieces[1];
  (IsFolder(candidate) ? commandLineFolder_ : commandLineFile_) = candidate;
}

int CSetting::GetProductVersion() const { return ReadInt("PRODUCT", "VERSION", 1); }

int CSetting::GetLanguageIndex() const { return ReadInt("LANGUAGE", "LANG", 2); }

int CSetting::SetLanguage(int n, bool keepFixGps) {
  // Picking the current language again returns before FIXGPS is touched, so a value the user set
  // there survives.
  if (n == GetLanguageIndex()) return 0;
  WriteInt("LANGUAGE", "LANG", n);
  if (keepFixGps) return 1;
  fixGps_ = n == 3 ? 0 : 1;
  WriteInt("MAP", "FIXGPS", fixGps_);
  return 1;
}

std::string CSetting::GetLanguageFilePath(int n) const {
  // Language 2 reads key FILE2; a missing key falls back to the english file.
  const std::string key = "FILE" + std::to_string(n);
  std::string name = ReadString("LANGUAGE", key.c_str(), kDefaultLanguageFile);
  // Only a file of the Language folder: a name that leaves it is not taken.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    name = kDefaultLanguageFile;
  return programFolder_ + "Language/" + name;
}

std::string CSetting::GetLanguageName() const {
  const std::string key = "FILE" + std::to_string(GetLanguageIndex());
  return ReadString("LANGUAGE", key.c_str(), kDefaultLanguageFile);
}

// The comparison is case-sensitive. A language without a FILE key counts as English, because
// GetLanguageName falls back to that name.
bool CSetting::IsEnglishLanguage() const { return GetLanguageName() == "english"; }

void CSetting::FillLanguageCombo(std::vector<std::string>& names, int& selected) {
  names.clear();
  selected = -1;
  int count = ReadInt("LANGUAGE", "COUNT", 1);
  // A list of fewer than four languages lacks Turkish as the fourth. The keys are NAME, the
  // language in use, then the language named: NAME24 is what Turkish is called while English is in
  // use.
  if (count < 4) {
    static const char* const kTurkishNames[] = {"Basitleştirilmiş Çince", "İngilizce",
                                                "geleneksel Çince"};
    // Writes what the first three languages are called in Turkish, but just for those the list
    // has: a COUNT of 2 gives NAME41 and NAME42.
    for (int n = 1; n <= count && n <= 3; ++n)
      WriteString("LANGUAGE", ("NAME4" + std::to_string(n)).c_str(), kTurkishNames[n - 1]);
    WriteString("LANGUAGE", "NAME14", "土耳其语");
    WriteString("LANGUAGE", "NAME24", "Turkish language");
    WriteString("LANGUAGE", "NAME34", "土耳其語");
    WriteString("LANGUAGE", "NAME44", "Türkiye");
    WriteString("LANGUAGE", "FILE4", "Turkish");
    count = 4;
    // COUNT is stored after the names, so if the work stops earlier, the next call finds the old
    // count and writes them again.
    WriteInt("LANGUAGE", "COUNT", count);
  }
  const int current = GetLanguageIndex();
  for (int n = 1; n <= count; ++n) {
    const std::string key = "NAME" + std::to_string(current) + std::to_string(n);
    names.push_back(CutUtf8(ReadString("LANGUAGE", key.c_str(), "english"), kNameChars));
    // Languages count from 1 and combo entries from 0. When the current language lies beyond
    // count, selected stays -1.
    if (n == current) selected = n - 1;
  }
}

MapSettings CSetting::GetMapSettings() const {
  MapSettings map;
  map.type = mapType_;
  map.pagePath = ReadString("MAP", "ADDR", "");
  // ADDR is used just when it names an existing regular file. Otherwise map type 0 gets the page
  // beside the program, and other types get the bare program folder.
  if (!IsFile(map.pagePath)) {
    map.pagePath = programFolder_;
    if (mapType_ == 0) map.pagePath += "Map/google/gmap.html";
  }
  map.longitude = ReadString("MAP", "LONGITUDE", "138.5169759");
  map.latitude = ReadString("MAP", "LATITUDE", "-34.9245035");
  return map;
}

bool CSetting::SavePosition(const std::string& longitude, const std::string& latitude) {
  // Both texts are checked before either is written, so a refusal cannot leave a new longitude
  // beside an old latitude.
  if (HoldsLineBreak(longitude) || HoldsLineBreak(latitude)) return false;
  WriteString("MAP", "LONGITUDE", longitude);
  WriteString("MAP", "LATITUDE", latitude);
  return true;
}

void CSetting::SetMapOptions(int type, int track, int fix) {
  mapType_ = type;
  trackGps_ = track;
  fixGps_ = fix;
  WriteInt("MAP", "TYPE", type);
  WriteInt("MAP", "FIXGPS", fix);
  WriteInt("MAP", "TRACKGPS", track);
}

void CSetting::SetRgb16(int value) {
  rgb16_ = value;
  WriteInt("VIDEO", "RGB16", value);
  // The hook runs last, when field and file have been updated; without a hook the switch is just
  // stored.
  if (rgb16Hook_) rgb16Hook_(value);
}

void CSetting::SetWatermark(int value) {
  watermark_ = value;
  WriteInt("VIDEO", "WATERMARK", value);
  if (watermarkHook_) watermarkHook_(value);
}

void CSetting::SetIoAlarm(int flag) {
  ioAlarm_ = flag;
  WriteInt("VIDEO", "IOALARM", flag);
}

void CSetting::SetAcc(int flag) {
  acc_ = flag;
  WriteInt("VIDEO", "ACC", flag);
}

void CSetting::SetDriver(int flag) {
  driver_ = flag;
  WriteInt("VIDEO", "DRIVER", flag);
}

void CSetting::GetOsdPosition(int& left, int& top, int& position) const {
  left = osdLeft_, top = osdTop_, position = osdPos_;
}

void CSetting::GetAccOsdPosition(int& left, int& top, int& position) const {
  left = accOsdLeft_, top = accOsdTop_, position = accOsdPos_;
}

void CSetting::GetDriverOsdPosition(int& left, int& top, int& position) const {
  left = driverOsdLeft_, top = driverOsdTop_, position = driverOsdPos_;
}

void CSetting::SetOsdPosition(int left, int top, int position) {
  osdLeft_ = left, osdTop_ = top, osdPos_ = position;
  WriteInt("VIDEO", "OSDLEFT", left);
  WriteInt("VIDEO", "OSDTOP", top);
  WriteInt("VIDEO", "OSDPOS", position);
}

void CSetting::SetAccOsdPosition(int left, int top, int position) {
  accOsdLeft_ = left, accOsdTop_ = top, accOsdPos_ = position;
  WriteInt("VIDEO", "ACCOSDLEFT", left);
  WriteInt("VIDEO", "ACCOSDTOP", top);
  WriteInt("VIDEO", "ACCOSDPOS", position);
}

void CSetting::SetDriverOsdPosition(int left, int top, int position) {
  driverOsdLeft_ = left, driverOsdTop_ = top, driverOsdPos_ = position;
  WriteInt("VIDEO", "DRIVEROSDLEFT", left);
  WriteInt("VIDEO", "DRIVEROSDTOP", top);
  WriteInt("VIDEO", "DRIVEROSDPOS", position);
}

VideoParams CSetting::GetVideoParams() const {
  VideoParams params;
  // The eight switches use keys VIDEOPARAM0 to VIDEOPARAM7. These parameters have no fields, so
  // each call reads them from the file.
  for (int i = 0; i < 8; ++i)
    params.channelSwitch[i] = ReadInt("VIDEO", ("VIDEOPARAM" + std::to_string(i)).c_str(), 0);
  params.saturation = ReadInt("VIDEO", "SATURATION", 0);
  params.hue = ReadInt("VIDEO", "HUE", 0);
  params.brightness = ReadInt("VIDEO", "BRIGHTNESS", 0);
  params.contrast = ReadInt("VIDEO", "CONTRAST", 0);
  return params;
}

void CSetting::SetVideoParams(const VideoParams& params) {
  for (int i = 0; i < 8; ++i)
    WriteInt("VIDEO", ("VIDEOPARAM" + std::to_string(i)).c_str(), params.channelSwitch[i]);
  WriteInt("VIDEO", "SATURATION", params.saturation);
  WriteInt("VIDEO", "HUE", params.hue);
  WriteInt("VIDEO", "BRIGHTNESS", params.brightness);
  WriteInt("VIDEO", "CONTRAST", params.contrast);
}

int CSetting::GetVideoConvert() const { return ReadInt("VIDEO", "VIDEOCONVERT", 0); }
void CSetting::SetVideoConvert(int value) { WriteInt("VIDEO", "VIDEOCONVERT", value); }

void CSetting::SetFilmMode(int value) {
  // Load forces film mode to 0 for this version, so storing another value would make the running
  // mode differ from the next start.
  if (GetProductVersion() == 3) return;
  filmMode_ = value;
  WriteInt("VIDEO", "FILMMODE", value);
}

void CSetting::SetWindowCount(int value) {
  windowCount_ = value;
  WriteInt("VIDEO", "WNDNUM", value);
}

void CSetting::SetLayoutMode(int mode) {
  layoutMode_ = mode;
  WriteInt("VIDEO", "LAYOUT", mode);
}

bool CSetting::SetOutputPath(const std::string& path) {
  // A refused path leaves both field and file as they were. Whether the folder exists is not
  // checked here but at the next Load, which may replace it for that run.
  if (HoldsLineBreak(path)) return false;
  outputPath_ = path;
  WriteString("CONFIG", "PATH", path);
  return true;
}

bool CSetting::SetLastFolder(const std::string& path) {
  if (HoldsLineBreak(path)) return false;
  lastFolder_ = path;
  WriteString("CONFIG", "LAST_FOLDER", path);
  return true;
}

void CSetting::SetAutoCheck(int flag) {
  autoCheck_ = flag;
  WriteInt("SYSTEM", "AUTOCHK", flag);
}

int CSetting::GetIoCheck(int i) const {
  // Input 3 uses key N3; an input without a key counts as 1.
  return ReadInt("CHEAKSTAT", ("N" + std::to_string(i)).c_str(), 1);
}

void CSetting::SetIoCheck(int i, int value) {
  WriteInt("CHEAKSTAT", ("N" + std::to_string(i)).c_str(), value);
}

int CSetting::GetTwoFrameDiffTime() const { return ReadInt("CONVERT", "TOWFRAMEDIFTIME", 300000); }
int CSetting::GetShowPicker() const { return ReadInt("Picker", "ShowPicker", 1); }
void CSetting::SetShowPicker(int value) { WriteInt("Picker", "ShowPicker", value); }
int CSetting::GetHidePicker() const { return ReadInt("Picker", "HidePicker", 0); }
int CSetting::GetShowMap() const { return ReadInt("VIDEO", "ShowMap", 1); }
int CSetting::GetShowCurve() const { return ReadInt("VIDEO", "ShowCurve", 1); }

namespace {

// Key and default of the row colour of log type 1, 2, 3.
bool LogColorKey(int type, const char*& key, int& fallback) {
  // A COLORREF has red in its lowest byte, then green, then blue: 0 is black, 255 pure red, and
  // 2263842 is 0x228B22, a green.
  switch (type) {
    case 1:
      key = "OperateLogColor", fallback = 0;
      return true;
    case 2:
      key = "AlarmLogColor", fallback = 255;
      return true;
    case 3:
      key = "SystemLogColor", fallback = 2263842;
      return true;
    default:
      return false;
  }
}

}  // namespace

COLORREF CSetting::GetLogColor(int type) const {
  const char* key = nullptr;
  int fallback = 0;
  // An unknown type gives 0 without reading the file, the same value as type 1's default.
  if (!LogColorKey(type, key, fallback)) return 0;
  return static_cast<COLORREF>(ReadInt("LOG", key, fallback));
}

void CSetting::SetLogColor(int type, COLORREF color) {
  const char* key = nullptr;
  int fallback = 0;
  // The colour is written as unsigned decimal text, the form GetLogColor reads back; an unknown
  // type leaves the file untouched.
  if (LogColorKey(type, key, fallback)) WriteString("LOG", key, std::to_string(color));
}

std::string CSetting::GetLogLastFolder() const { return ReadString("LOG", "LAST_FOLDER", ""); }

bool CSetting::SetLogLastFolder(const std::string& path) {
  // No field holds this folder: an accepted path goes straight to the file, and GetLogLastFolder
  // reads it from there.
  if (HoldsLineBreak(path)) return false;
  WriteString("LOG", "LAST_FOLDER", path);
  return true;
}

std::string CSetting::GetSnapshotFolder() const {
  return ReadString("VIDEO", "SNAPSHOT_FOLDER", "");
}

bool CSetting::SetSnapshotFolder(const std::string& path) {
  if (HoldsLineBreak(path)) return false;
  WriteString("VIDEO", "SNAPSHOT_FOLDER", path);
  return true;
}

std::string CSetting::GetAppTitle() const {
  // A missing title gives "Player"; a longer one is cut by kNameChars.
  return CutUtf8(ReadString("APP", "title", "Player"), kNameChars);
}

std::string CSetting::GetAdminPassword() const {
  // Read at each call and kept in no field, so an edited entry counts without a restart.
  return ReadString("ACCOUNT", "ADMINPASSWORD", "418257");
}
