/*
 * Builds the search panel and its two sub-panels from fixed dialog-unit rectangles, naming each
 * control by its numeric id. Constructing CDlgFileSearch sets just its size; Create adds the
 * button and the sub-panels, and until then Criteria and FileList return null.
 */
#include "app/browser/dlg_file_search.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>

#include "app/ui/dialog_units.h"

namespace {

// Template sizes in dialog units.
constexpr int kPanelWidth = 187;
constexpr int kPanelHeight = 94;

template <typename T>
T* Add(QWidget* parent, int id, const QRect& rect) {
  // The parent deletes the control, so callers may drop the pointer.
  auto* control = new T(parent);
  control->setObjectName(QString::number(id));
  control->setGeometry(rect);
  return control;
}

}  // namespace

CDlgSearchCriteria::CDlgSearchCriteria(QWidget* parent) : QWidget(parent) {
  Add<QLabel>(this, 1197, DialogRect(4, 6, 40, 8))->setText("开始时间");
  Add<QDateEdit>(this, 1217, DialogRect(48, 4, 64, 13));
  Add<QTimeEdit>(this, 1194, DialogRect(116, 4, 60, 13));
  Add<QLabel>(this, 1198, DialogRect(4, 24, 40, 8))->setText("结束时间");
  Add<QDateEdit>(this, 1195, DialogRect(48, 22, 64, 13));
  Add<QTimeEdit>(this, 1196, DialogRect(116, 22, 60, 13));
  Add<QListWidget>(this, 1199, DialogRect(4, 40, 172, 50));
}

CDlgSearchFileList::CDlgSearchFileList(QWidget* parent) : QWidget(parent) {
  Add<QListWidget>(this, 1001, DialogRect(4, 4, 172, 84));
}

CDlgFileSearch::CDlgFileSearch(QWidget* parent) : QWidget(parent) {
  resize(DialogSize(kPanelWidth, kPanelHeight));
}

void CDlgFileSearch::Create() {
  // criteria_ doubles as the mark that Create has run; without this test a second call would stack
  // duplicates.
  if (criteria_) return;
  Add<QPushButton>(this, 1192, DialogRect(4, 4, 50, 14))->setText("Button1");
  criteria_ = new CDlgSearchCriteria(this);
  file_list_ = new CDlgSearchFileList(this);
  // Children added to a visible parent stay hidden until shown.
  criteria_->show();
  file_list_->show();
}
