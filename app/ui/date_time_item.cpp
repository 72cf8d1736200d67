#include "app/ui/date_time_item.h"

#include <QKeyEvent>
#include <cstdio>

#include "app/ui/super_list.h"

namespace {

constexpr intptr_t kFromTimeEditor = 3;

// The current time with the hour, minute and second of a "h:m:s" cell.
QTime InitialTime(const QString& cell_text) {
  const QTime now = QTime::currentTime();
  if (cell_text.size() <= 5) return now;
  int h = 0, m = 0, s = 0;
  if (std::sscanf(cell_text.toUtf8().constData(), "%d:%d:%d", &h, &m, &s) != 3) return now;
  const QTime time(h, m, s);
  return time.isValid() ? time : now;
}

}  // namespace

CDateTimeItem::CDateTimeItem(CSuperList* list, int item, int subitem, const QString& cell_text)
    : QTimeEdit(list->viewport()), list_(list), item_(item), subitem_(subitem) {
  setObjectName("time");
  setDisplayFormat("HH:mm:ss");
  setTime(InitialTime(cell_text));
}

void CDateTimeItem::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) cancelled_ = true;
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    list_->setFocus();
    return;
  }
  QTimeEdit::keyPressEvent(e);
}

void CDateTimeItem::focusOutEvent(QFocusEvent* e) {
  QTimeEdit::focusOutEvent(e);
  if (ended_) return;
  ended_ = true;
  const QString value = time().toString("HH:mm:ss");
  list_->OnEndLabelEdit(item_, subitem_, cancelled_ ? nullptr : &value);
  PostWindowMessage(list_->parentWidget(), UM_CELL_EDITED,
                    static_cast<uintptr_t>(item_ * 1000 + subitem_), kFromTimeEditor);
  hide();
  deleteLater();
}
