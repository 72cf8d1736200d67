// Display colours of record and event type codes, kept in "RecordCof.ini"
// (section COLOR, key = code, value = decimal COLORREF). The shipped file
// beside the program gives the defaults; colours the user picks go to the
// per-user copy, which is read first.
#pragma once

#include <map>
#include <string>

#include "base/mutex_lock.h"
#include "platform/core/win_types.h"

class CRecordColorMgr {
 public:
  static CRecordColorMgr* GetInstance();

  static constexpr COLORREF kDefaultColor = 10841658;  // 0xA56E3A
  static constexpr COLORREF kNormalColor = 4376955;    // 0x42C97B

  // programFolder holds the shipped file, userFolder the per-user copy
  // (both ending with '/'). Loads the colours.
  CRecordColorMgr(std::string programFolder, std::string userFolder);
  virtual ~CRecordColorMgr() = default;
  CRecordColorMgr(const CRecordColorMgr&) = delete;
  CRecordColorMgr& operator=(const CRecordColorMgr&) = delete;

  // The per-user file that SetColor writes.
  std::string GetFilePath() const;
  // Reads codes 1001-1008, 1017-1020 and 1101-1104.
  void Load();
  COLORREF GetColor(int code);
  // Keeps the colour and writes it to the per-user file.
  void SetColor(COLORREF color, int code);
  std::map<int, COLORREF> GetColors();
  static COLORREF GetNormalColor() { return kNormalColor; }
  static std::string GetNormalText() { return "normal"; }

 private:
  CMutexLock lock_;
  std::map<int, COLORREF> colors_;
  std::string programFolder_;
  std::string userFolder_;
};
