// Report list whose cells are edited in place: a click on a cell asks the
// owner's callback which editor the cell has and opens it over the cell. The
// editors write the cell when they lose the focus and tell the owning window
// with UM_CELL_EDITED.
#pragma once

#include <QStringList>
#include <cstdint>

#include "app/ui/list_ctrl.h"
#include "app/ui/window_message.h"

// wParam item * 1000 + subitem; lParam 2 from a choice editor, 3 from a time
// editor. Posted to the list's parent widget.
constexpr uint32_t UM_CELL_EDITED = WM_USER + 2013;

// (item, subitem) -> editor kind: 1 text, 2 alternatives of the row's group,
// 3 time of day, 4 output format; anything else none.
using CellEditKindCallback = int (*)(int item, int subitem);

class CSuperList : public CListCtrl {
  Q_OBJECT

 public:
  enum EditorKind { kNone = 0, kText = 1, kGroupChoice = 2, kTime = 3, kFormat = 4 };
  static constexpr int kEditId = 4660;
  static constexpr int kComboId = 4661;
  static constexpr int kTimeId = 4662;

  explicit CSuperList(QWidget* parent = nullptr);

  // Opens the editor of the kind over the cell; null when none opens.
  QWidget* OpenEditor(int item, int subitem, int kind);
  // The end of an edit: writes the text into the cell; null text (cancelled)
  // writes nothing.
  void OnEndLabelEdit(int item, int subitem, const QString* text);

  CellEditKindCallback cell_edit_kind = nullptr;

 signals:
  // A row was removed with the Delete key: its former index and data word.
  void itemDeleted(int item, quintptr data);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnCellClicked(const QModelIndex& index);
  QStringList GroupChoices(int item) const;

  QStringList choices_;
};
