// Display names of record and event type codes: each code of an alarm or
// record kind has a language text, which the user may rename.
#pragma once

#include <string>

class CRecordAlarmLangMgr {
 public:
  static CRecordAlarmLangMgr* GetInstance();

  // The language text number of code (1001-1016 -> 29001-29016, 1017-1020
  // -> 29017-29020, 1101-1107 -> 29021-29027), or 0 for other codes.
  static int TextNumber(int code);

  // Empty for codes without a number.
  std::string GetTypeName(int code);
  // Renames the type in the language's per-user copy; 1 when written, 0 for
  // codes without a number or when writing fails.
  int SetTypeName(int code, const std::string& name);
};
