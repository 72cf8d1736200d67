// Which alarm-type boxes are chosen. Box 0 is "All", box i shows entry i of
// the type table. A box's check mark is its flag, so what the user sees is
// what the search gets; choosing nothing means "All" and shows it checked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/browser/alarm_type_mgr.h"

class CAlarmTypeSelection {
 public:
  // Starts over for a table of that many entries, with "All" chosen.
  void Reset(int entries);
  void SelectAll();
  // A click on box (0 is "All"); boxes without an entry are ignored.
  void Click(int box);
  // Clears box's flag; box 0 clears every flag.
  void Uncheck(int box);

  bool IsChecked(int box) const;
  bool IsAllSelected() const { return flags_[0] != 0; }
  // The codes of the chosen types in box order, or {-1} for "All".
  std::vector<int32_t> SelectedCodes(const std::vector<AlarmTypeEntry>& table) const;

 private:
  bool EveryTypeChosen() const;
  void FallBackToAll();

  std::array<uint8_t, CAlarmTypeMgr::kMaxEntries> flags_{};
  int entries_ = 0;
};
