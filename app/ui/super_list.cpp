/*
 * Opens in-place editors over the cells of a list and removes rows with the Delete key. A click
 * asks the cell_edit_kind callback for the editor kind, and OpenEditor scrolls the cell into view,
 * then creates, places and focuses the editor. The text comes back through OnEndLabelEdit.
 */
#include "app/ui/super_list.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "app/ui/combo_item.h"
#include "app/ui/date_time_item.h"
#include "app/ui/edit_item.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kChoiceTextId = 10004;

}  // namespace

CSuperList::CSuperList(QWidget* parent) : CListCtrl(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetCheckBoxes(true);
  connect(this, &QAbstractItemView::clicked, this, &CSuperList::OnCellClicked);
}

void CSuperList::OnCellClicked(const QModelIndex& index) {
  // Takes the focus from an editor that is still open, which makes it write its cell before
  // another one opens.
  if (!hasFocus()) setFocus();
  if (!cell_edit_kind || !index.isValid()) return;
  OpenEditor(index.row(), index.column(), cell_edit_kind(index.row(), index.column()));
}

// Looks from the given row downwards only: with groups A, A, B, A and item 1, the choices come
// from rows 1 and 3.
QStringList CSuperList::GroupChoices(int item) const {
  QStringList entries;
  const QString group = GetItemText(item, 0);
  for (int row = item; row < GetItemCount(); ++row) {
    if (GetItemText(row, 0) == group)
      entries.append(UiText(kChoiceTextId) + " " + GetItemText(row, 1));
  }
  return entries;
}

QWidget* CSuperList::OpenEditor(int item, int subitem, int kind) {
  // Lets through just the four kinds handled by the switch below, so editor is set by the time it
  // is used.
  if (kind < kText || kind > kFormat) return nullptr;
  QTreeWidgetItem* row = topLevelItem(item);
  if (!row || subitem < 0 || subitem >= columnCount()) return nullptr;
  scrollToItem(row);
  QRect rect = visualRect(model()->index(item, subitem));
  const int client_right = viewport()->width();
  // Scrolling moves the cell, so its rectangle has to be read again afterwards.
  if (rect.left() < 0 || rect.left() > client_right) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + rect.left());
    rect = visualRect(model()->index(item, subitem));
  }
  // Cuts the editor at the viewport's edge: a 200 wide column starting at 250 in a 400 wide
  // viewport gets 150.
  rect.setWidth(std::min(columnWidth(subitem), client_right - rect.left()));
  const QString text = GetItemText(item, subitem);

  QWidget* editor = nullptr;
  switch (kind) {
    case kText:
      editor = new CEditItem(this, item, subitem, text, GetColumnFormat(subitem));
      editor->setGeometry(rect);
      break;
    case kGroupChoice:
    case kFormat:
      choices_ = kind == kFormat ? QStringList{"MP4", "AVI"} : GroupChoices(item);
      editor = new CComboItem(this, item, subitem, choices_, text);
      editor->setGeometry(rect);
      break;
    case kTime:
      editor = new CDateTimeItem(this, item, subitem, text);
      editor->setGeometry(rect.adjusted(0, -4, 0, 2));
      break;
  }
  editor->setFont(font());
  editor->show();
  editor->setFocus();
  // Both kinds created a CComboItem, which makes the cast valid; the list drops down without a
  // second click.
  if (kind == kGroupChoice || kind == kFormat) static_cast<CComboItem*>(editor)->showPopup();
  return editor;
}

void CSuperList::OnEndLabelEdit(int item, int subitem, const QString* text) {
  if (item == -1 || !text) return;
  SetItemText(item, subitem, *text);
}

void CSuperList::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Delete) return CListCtrl::keyPressEvent(e);
  const int mark = GetSelectionMark();
  if (mark < 0) return;
  // Read before the row goes, since the signal reports the data word of a row that no longer
  // exists.
  const quintptr data = GetItemData(mark);
  DeleteItem(mark);
  emit itemDeleted(mark, data);
}
