/*
 * Keeps a tree widget flat so that its top-level items serve as rows addressed by index. A row's
 * data word and check state sit under item roles of column 0, so they move and go with the row.
 * The row methods look the item up by index first and answer false, an empty text or 0 when there
 * is none. Columns must exist before their cells are filled, because SetItemText refuses a subitem
 * past the column count.
 */
#include "app/ui/list_ctrl.h"

#include <QHeaderView>

namespace {

constexpr int kDataRole = Qt::UserRole + 1;

}  // namespace

CListCtrl::CListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A tree widget starts with one column; dropping it lets the first InsertColumn return 0 and
  // keeps formats_ in step with the columns.
  setColumnCount(0);
  header()->setStretchLastSection(false);
}

int CListCtrl::InsertColumn(int column, const QString& heading, int format, int width) {
  (void)column;
  const int index = columnCount();
  setColumnCount(index + 1);
  headerItem()->setText(index, heading);
  setColumnWidth(index, width);
  formats_.append(format);
  return index;
}

int CListCtrl::GetColumnFormat(int column) const {
  return column >= 0 && column < formats_.size() ? formats_[column] : kLeft;
}

int CListCtrl::InsertItem(int item, const QString& text) {
  auto* row = new QTreeWidgetItem();
  row->setText(0, text);
  if (check_boxes_) {
    row->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    // Without this flag Qt does not toggle the box on a click; the state itself stays in the role
    // for SetCheck and GetCheck.
    if (!native_check_boxes_) row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
  }
  // With 3 rows, -1 and 7 both become 3, which appends.
  if (item < 0 || item > topLevelItemCount()) item = topLevelItemCount();
  insertTopLevelItem(item, row);
  return item;
}

bool CListCtrl::SetItemText(int item, int subitem, const QString& text) {
  QTreeWidgetItem* row = topLevelItem(item);
  if (!row || subitem < 0 || subitem >= columnCount()) return false;
  row->setText(subitem, text);
  return true;
}

QString CListCtrl::GetItemText(int item, int subitem) const {
  const QTreeWidgetItem* row = topLevelItem(item);
  return row ? row->text(subitem) : QString();
}

bool CListCtrl::SetItemData(int item, quintptr data) {
  QTreeWidgetItem* row = topLevelItem(item);
  if (!row) return false;
  row->setData(0, kDataRole, QVariant::fromValue(data));
  return true;
}

quintptr CListCtrl::GetItemData(int item) const {
  const QTreeWidgetItem* row = topLevelItem(item);
  return row ? row->data(0, kDataRole).value<quintptr>() : 0;
}

bool CListCtrl::DeleteItem(int item) {
  QTreeWidgetItem* row = topLevelItem(item);
  if (!row) return false;
  // Deleting the item also takes it out of the tree, so the rows after it move up by one index.
  delete row;
  return true;
}

void CListCtrl::SetExtendedStyle(uint32_t style) {
  extended_style_ = style;
  SetCheckBoxes(style & LVS_EX_CHECKBOXES);
}

void CListCtrl::SetCheckBoxes(bool on) {
  check_boxes_ = on;
  if (on) {
    extended_style_ |= LVS_EX_CHECKBOXES;
  } else {
    extended_style_ &= ~LVS_EX_CHECKBOXES;
  }
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    // A row that already has a state keeps it, so switching the boxes on again loses no checks.
    if (on && !row->data(0, Qt::CheckStateRole).isValid()) {
      row->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    }
  }
  viewport()->update();
}

bool CListCtrl::SetCheck(int item, bool checked) {
  QTreeWidgetItem* row = topLevelItem(item);
  if (!row) return false;
  row->setData(0, Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
  return true;
}

bool CListCtrl::GetCheck(int item) const {
  const QTreeWidgetItem* row = topLevelItem(item);
  // A row without a stored state reads as 0, which is unchecked.
  return row && row->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

int CListCtrl::GetSelectionMark() const {
  QTreeWidgetItem* row = currentItem();
  return row ? indexOfTopLevelItem(row) : -1;
}
