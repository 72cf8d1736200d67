// The list of recording periods on the file page: one row per file group of
// the last search, coloured by the group's status. A double click plays the
// group and shows the video page; the context menu starts a batch
// conversion of the selected groups. Each row keeps the index of its group,
// so a sorted list still plays and marks the group the user sees. The list
// holds the search's results it shows, never a copy of them.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "app/core/search_result_model.h"

class CXListCtrl;
class QMenu;

class CDlgFileList : public QWidget {
 public:
  static constexpr int kListId = 1128;
  static constexpr int kBatchCommand = 33000;
  static constexpr int kColumnDuration = 3;
  static constexpr int kColumnDescription = 4;
  static constexpr int kColumnStatus = 6;

  explicit CDlgFileList(QWidget* parent = nullptr);

  CXListCtrl* List() const { return list_; }
  const CGroupList& Groups() const { return groups_; }

  // Shows these groups, one row each in their order.
  void SetFileGroups(CGroupList groups);
  // The group with this index was played: marked is the same list with its
  // mark (of the search's results since), and its row says so. A list of
  // another length is another search's: nothing changes.
  void UpdatePlayedMark(CGroupList marked, int index);
  // Empties the list; the groups stay.
  void DeleteAllItems();
  // Names and colours of the types, read again (after a rename).
  void ApplyStatusColors();

  // The group index of a row, -1 outside the rows.
  int GroupOfRow(int row) const;
  void OnRowClicked(int row);
  void OnRowDoubleClicked(int row);
  // The context menu with its one command; shown by a right click.
  QMenu* MakeContextMenu();
  // Hands the selected rows' groups (index, recordings) to the batch box.
  void OnBatchConvert();

  // Opens the batch conversion box with the groups; set by whoever builds
  // the page (the box lives with the conversion boxes).
  using BatchConvertHook =
      std::function<void(const std::vector<std::pair<int, ChannelSetRecord>>& groups)>;
  BatchConvertHook batchConvert;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FillRow(int row, int group);
  void FitColumns();
  int RowOfGroup(int group) const;

  CXListCtrl* list_;
  CGroupList groups_;
};
