/*
 * Edits one list cell in place and reports the outcome to the list once. The ending keys only move
 * the focus to the list; the focus loss that follows does the reporting, so clicking elsewhere
 * ends the edit the same way. A null text tells the list that the edit was cancelled.
 */
#include "app/ui/edit_item.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <algorithm>

#include "app/ui/super_list.h"

CEditItem::CEditItem(CSuperList* list, int item, int subitem, const QString& text, int format)
    : QLineEdit(text, list->viewport()), list_(list), item_(item), subitem_(subitem) {
  setObjectName("edit");
  setFrame(true);
  setAlignment(format == CListCtrl::kRight    ? Qt::AlignRight
               : format == CListCtrl::kCenter ? Qt::AlignHCenter
                                              : Qt::AlignLeft);
  selectAll();
  connect(this, &QLineEdit::textEdited, this, [this] { GrowToText(); });
}

void CEditItem::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) cancelled_ = true;
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    list_->setFocus();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void CEditItem::GrowToText() {
  const int wanted = QFontMetrics(list_->font()).horizontalAdvance(text()) + 5;
  if (wanted <= width()) return;
  // Grows no further than the viewport's right edge; the editor never shrinks again.
  setFixedWidth(std::min(wanted, list_->viewport()->width() - x()));
}

void CEditItem::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (ended_) return;
  // Set before the list is called and the editor hidden, since either may bring another focus
  // loss.
  ended_ = true;
  const QString value = text();
  list_->OnEndLabelEdit(item_, subitem_, cancelled_ ? nullptr : &value);
  hide();
  // Deferred, because the editor is still inside its own event handler.
  deleteLater();
}
