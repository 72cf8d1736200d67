/*
 * Builds the rows behind the alarm-type check boxes: "All" first, then one row per type, each with
 * its text and a pixel width measured in the caller's font. The built-in list and the event list
 * both end in AddEntry, so widths follow one rule. Names are looked up at fill time, so a table
 * has to be filled again after a rename.
 */
#include "app/browser/alarm_type_mgr.h"

#include <QFontMetrics>

#include "app/core/record_alarm_lang_mgr.h"
#include "app/ui/ui_text.h"
#include "base/logger.h"

namespace {

constexpr int kTextAll = 11160;
constexpr int kAllExtra = 22;
constexpr int kTypeExtra = 20;

}  // namespace

CAlarmTypeMgr* CAlarmTypeMgr::GetInstance() {
  static CAlarmTypeMgr instance;
  return &instance;
}

void CAlarmTypeMgr::AddEntry(int32_t code, const QString& text, int extra,
                             const QFontMetrics& metrics, std::vector<AlarmTypeEntry>& table) {
  table.push_back({code, text, metrics.horizontalAdvance(text) + extra});
}

void CAlarmTypeMgr::AddTypeEntry(int32_t code, const QFontMetrics& metrics,
                                 std::vector<AlarmTypeEntry>& table) {
  const std::string name = CRecordAlarmLangMgr::GetInstance()->GetTypeName(code);
  AddEntry(code, QString::fromStdString(name), kTypeExtra, metrics, table);
}

void CAlarmTypeMgr::FillTypeTable(std::vector<AlarmTypeEntry>& table,
                                  const QFontMetrics& metrics) const {
  AddEntry(kAllCode, UiText(kTextAll), kAllExtra, metrics, table);
  for (int32_t code : codes_) AddTypeEntry(code, metrics, table);
}

void CAlarmTypeMgr::FillEventTable(const std::map<int32_t, QString>& events,
                                   const QFontMetrics& metrics,
                                   std::vector<AlarmTypeEntry>& table) {
  // Clearing puts "All" at index 0, the place CAlarmTypeSelection reserves for it.
  table.clear();
  AddEntry(kAllCode, UiText(kTextAll), kAllExtra, metrics, table);
  for (const auto& [code, text] : events) {
    // "All" already takes one place, so 25 events fit; with 27, the two highest codes are logged
    // and left out.
    if (table.size() == static_cast<size_t>(kMaxEntries)) {
      CLogger::GetInstance()->WriteFormat(3, "event type %d has no box left (%zu types found)",
                                          code, events.size());
      continue;
    }
    AddEntry(code, text, kTypeExtra, metrics, table);
  }
}
