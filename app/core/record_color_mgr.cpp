/*
 * Keeps a map of colours by type code, filled from two INI files and written back one key at a
 * time. Load builds a new map without the lock and takes the lock just to swap it in, so readers
 * never see a half-filled map. SetColor changes the map first and the user's file second, so the
 * new colour shows even when the file cannot be written.
 */
#include "app/core/record_color_mgr.h"

#include <string>

#include "app/core/app_folders.h"
#include "base/auto_lock.h"
#include "base/utility.h"
#include "platform/core/profile_file.h"

namespace {

constexpr char kFileName[] = "RecordCof.ini";
constexpr char kSection[] = "COLOR";

}  // namespace

CRecordColorMgr* CRecordColorMgr::GetInstance() {
  static CRecordColorMgr instance(AppFolders::Default().program, AppFolders::Default().config);
  return &instance;
}

CRecordColorMgr::CRecordColorMgr(std::string programFolder, std::string userFolder)
    : programFolder_(std::move(programFolder)), userFolder_(std::move(userFolder)) {
  Load();
}

std::string CRecordColorMgr::GetFilePath() const { return userFolder_ + kFileName; }

void CRecordColorMgr::Load() {
  const std::string shipped = programFolder_ + kFileName;
  DebugTrace("record colours: %s", GetFilePath().c_str());
  std::map<int, COLORREF> colors;
  auto read = [&](int first, int last) {
    for (int code = first; code <= last; ++code) {
      const std::string key = std::to_string(code);
      const int fallback =
          platform::GetProfileInt(shipped, kSection, key, static_cast<int>(kDefaultColor));
      // The shipped value, or kDefaultColor without one, is the fallback here, so a key in the
      // user's file wins.
      colors[code] =
          static_cast<COLORREF>(platform::GetProfileInt(GetFilePath(), kSection, key, fallback));
    }
  };
  read(1001, 1008);
  read(1017, 1020);
  read(1101, 1104);
  CAutoLock hold(&lock_);
  colors_ = std::move(colors);
}

COLORREF CRecordColorMgr::GetColor(int code) {
  CAutoLock hold(&lock_);
  const auto found = colors_.find(code);
  return found == colors_.end() ? kDefaultColor : found->second;
}

void CRecordColorMgr::SetColor(COLORREF color, int code) {
  {
    CAutoLock hold(&lock_);
    colors_[code] = color;
  }
  if (!CreatePrivateFolder(userFolder_)) return;
  platform::ModifyProfile(GetFilePath(), 0600, [&](platform::ProfileFile& file) {
    return file.Set(kSection, std::to_string(code), std::to_string(color));
  });
}

std::map<int, COLORREF> CRecordColorMgr::GetColors() {
  CAutoLock hold(&lock_);
  // Returns a copy, which the caller can walk without holding the lock.
  return colors_;
}
