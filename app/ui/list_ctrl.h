// A report-style list in the manner of the class library's list control:
// rows addressed by index, one text per column, a data word and a check state
// per row. The owner-drawn lists build on it.
#pragma once

#include <QTreeWidget>
#include <cstdint>

// Extended list styles the owners set.
constexpr uint32_t LVS_EX_GRIDLINES = 0x1;
constexpr uint32_t LVS_EX_CHECKBOXES = 0x4;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x20;

class CListCtrl : public QTreeWidget {
 public:
  enum ColumnFormat { kLeft = 0, kRight = 1, kCenter = 2 };

  explicit CListCtrl(QWidget* parent = nullptr);

  // Appends a column (columns are inserted in order); returns its index.
  virtual int InsertColumn(int column, const QString& heading, int format, int width);
  int GetColumnFormat(int column) const;

  int GetItemCount() const { return topLevelItemCount(); }
  // Inserts a row before item (at the end when out of range); returns its index.
  int InsertItem(int item, const QString& text);
  bool SetItemText(int item, int subitem, const QString& text);
  QString GetItemText(int item, int subitem) const;
  bool SetItemData(int item, quintptr data);
  quintptr GetItemData(int item) const;
  bool DeleteItem(int item);
  void DeleteAllItems() { clear(); }

  // Check boxes in the first column for every row.
  void SetCheckBoxes(bool on);
  bool HasCheckBoxes() const { return check_boxes_; }
  bool SetCheck(int item, bool checked);
  bool GetCheck(int item) const;

  // The row that last took the selection anchor, or -1.
  int GetSelectionMark() const;

  // LVS_EX_* flags; check boxes follow their flag. The owner-drawn list
  // draws the grid lines and, without full-row selection, selects a row only
  // by a click on its first cell.
  void SetExtendedStyle(uint32_t style);
  uint32_t GetExtendedStyle() const { return extended_style_; }
  bool HasGridLines() const { return extended_style_ & LVS_EX_GRIDLINES; }

 protected:
  // Whether Qt draws and toggles the check boxes itself.
  bool native_check_boxes_ = true;

 private:
  bool check_boxes_ = false;
  uint32_t extended_style_ = 0;
  QList<int> formats_;
};
