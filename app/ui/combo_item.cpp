#include "app/ui/combo_item.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "app/ui/super_list.h"

namespace {

constexpr intptr_t kFromChoiceEditor = 2;

}  // namespace

CComboItem::CComboItem(CSuperList* list, int item, int subitem, const QStringList& choices,
                       const QString& cell_text)
    : QComboBox(list->viewport()), list_(list), item_(item), subitem_(subitem) {
  setObjectName("combo");
  addItems(choices);
  setCurrentIndex(findText(cell_text, Qt::MatchStartsWith));
}

void CComboItem::hidePopup() {
  QComboBox::hidePopup();
  // The drop-down held the focus, so this editor sees no focus loss of its
  // own: end the edit here.
  if (ended_) return;
  list_->setFocus();
  EndEdit();
}

void CComboItem::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) cancelled_ = true;
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    list_->setFocus();
    EndEdit();
    return;
  }
  QComboBox::keyPressEvent(e);
}

void CComboItem::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  // The own drop-down taking the focus is not the end of the edit; closing
  // it is (hidePopup).
  if (e->reason() == Qt::PopupFocusReason || view()->isVisible()) return;
  EndEdit();
}

void CComboItem::EndEdit() {
  if (ended_) return;
  ended_ = true;
  if (!cancelled_ && currentIndex() >= 0) {
    const QString value = currentText();
    list_->OnEndLabelEdit(item_, subitem_, &value);
  }
  PostWindowMessage(list_->parentWidget(), UM_CELL_EDITED,
                    static_cast<uintptr_t>(item_ * 1000 + subitem_), kFromChoiceEditor);
  hide();
  deleteLater();
}
