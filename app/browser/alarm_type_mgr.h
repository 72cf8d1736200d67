// The alarm and record types the search criteria offer as check boxes: the
// built-in list, or the event types of the recordings just opened.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class QFontMetrics;

struct AlarmTypeEntry {
  int32_t code;  // -1 for "All"
  QString text;
  int32_t width;  // the text's width plus room for the check mark
};

class CAlarmTypeMgr {
 public:
  static constexpr int32_t kAllCode = -1;
  // The panel has one box for "All" and 25 for types.
  static constexpr int kMaxEntries = 26;

  static CAlarmTypeMgr* GetInstance();

  const std::vector<int32_t>& BuiltInCodes() const { return codes_; }
  // Appends "All" and the built-in types with their current names.
  void FillTypeTable(std::vector<AlarmTypeEntry>& table, const QFontMetrics& metrics) const;
  static void AddTypeEntry(int32_t code, const QFontMetrics& metrics,
                           std::vector<AlarmTypeEntry>& table);
  // "All" followed by one entry per event code, ascending, as far as there
  // are boxes; the codes left over are written to the log.
  static void FillEventTable(const std::map<int32_t, QString>& events, const QFontMetrics& metrics,
                             std::vector<AlarmTypeEntry>& table);

 private:
  static void AddEntry(int32_t code, const QString& text, int extra, const QFontMetrics& metrics,
                       std::vector<AlarmTypeEntry>& table);

  std::vector<int32_t> codes_ = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1017, 1018,
                                 1019, 1020, 1101, 1102, 1103, 1104, 1105, 1106, 1107};
};
