/*
 * Translates a type code into a language text number and reads or renames that text through
 * CLanguage, keeping no names itself.
 */
#include "app/core/record_alarm_lang_mgr.h"

#include "app/core/language.h"

CRecordAlarmLangMgr* CRecordAlarmLangMgr::GetInstance() {
  static CRecordAlarmLangMgr instance;
  return &instance;
}

int CRecordAlarmLangMgr::TextNumber(int code) {
  if (code >= 1001 && code <= 1020) return code + 28000;
  // Adding 28000 would give 29101 for 1101; these codes continue right after 1020's 29020 instead.
  if (code >= 1101 && code <= 1107) return code - 1101 + 29021;
  return 0;
}

std::string CRecordAlarmLangMgr::GetTypeName(int code) {
  const int number = TextNumber(code);
  return number ? CLanguage::GetInstance()->GetText(number) : std::string();
}

int CRecordAlarmLangMgr::SetTypeName(int code, const std::string& name) {
  const int number = TextNumber(code);
  return number ? CLanguage::GetInstance()->SetText(std::to_string(number), name) : 0;
}
