/*
 * Keeps one flag per box and settles the tie between "All" and the types after each change. Click
 * and Uncheck edit flags, then FallBackToAll restores "All" if nothing is left. Reset has to run
 * when the table changes, because flags go by position, not by type code.
 */
#include "app/browser/alarm_type_selection.h"

#include <algorithm>

void CAlarmTypeSelection::Reset(int entries) {
  entries_ = std::clamp(entries, 0, CAlarmTypeMgr::kMaxEntries);
  SelectAll();
}

void CAlarmTypeSelection::SelectAll() {
  flags_.fill(0);
  flags_[0] = 1;
}

bool CAlarmTypeSelection::EveryTypeChosen() const {
  // With entries_ at 0 the range is empty rather than reversed.
  return std::all_of(flags_.begin() + 1, flags_.begin() + std::max(entries_, 1),
                     [](uint8_t flag) { return flag != 0; });
}

void CAlarmTypeSelection::FallBackToAll() {
  if (std::none_of(flags_.begin(), flags_.end(), [](uint8_t flag) { return flag != 0; }))
    flags_[0] = 1;
}

void CAlarmTypeSelection::Click(int box) {
  if (box == 0) return SelectAll();
  if (box < 0 || box >= entries_) return;
  flags_[box] = !flags_[box];
  // Choosing the last missing type turns "All" on as well; clearing a type turns it off.
  flags_[0] = flags_[box] && EveryTypeChosen();
  FallBackToAll();
}

void CAlarmTypeSelection::Uncheck(int box) {
  if (box == 0) {
    flags_.fill(0);
  } else if (box > 0 && box < CAlarmTypeMgr::kMaxEntries) {
    flags_[box] = 0;
    flags_[0] = 0;
  }
  FallBackToAll();
}

bool CAlarmTypeSelection::IsChecked(int box) const {
  return box >= 0 && box < CAlarmTypeMgr::kMaxEntries && flags_[box] != 0;
}

std::vector<int32_t> CAlarmTypeSelection::SelectedCodes(
    const std::vector<AlarmTypeEntry>& table) const {
  std::vector<int32_t> codes;
  if (!IsAllSelected()) {
    const int last = std::min<int>(entries_, static_cast<int>(table.size()));
    for (int i = 1; i < last; ++i)
      if (flags_[i]) codes.push_back(table[i].code);
  }
  if (codes.empty()) codes.push_back(CAlarmTypeMgr::kAllCode);
  return codes;
}
