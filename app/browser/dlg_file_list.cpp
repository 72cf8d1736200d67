/*
 * Shows the file groups of a search as rows and turns clicks into window messages. SetFileGroups
 * takes the groups and fills a row for each; from then on a row finds its group through the index
 * in its item data, because sorting moves rows but not groups. Clicks and batch conversion go
 * through GroupOfRow, while UpdatePlayedMark goes the other way with RowOfGroup.
 */
#include "app/browser/dlg_file_list.h"

#include <QCursor>
#include <QMenu>
#include <algorithm>

#include "app/browser/file_list_texts.h"
#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/record_color_mgr.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "app/ui/x_list_ctrl.h"

namespace {

constexpr int kTextBatchConvert = 11004;
constexpr int kFirstStatusType = 1001;
constexpr int kLastStatusType = 1016;
// Beyond the widest text of a column.
constexpr int kTextRoom = 12;

struct Column {
  int textId;  // 0: a key column with a fixed heading
  const char* heading;
  int width;
};
// The order here has to match kColumnDuration, kColumnDescription and kColumnStatus, which are
// positions in this array. A text id of 0 takes the fixed heading, and those two columns have
// width 0.
constexpr Column kColumns[] = {
    {10152, "", 80},  {11102, "", 80},    {11103, "", 80},  {10156, "", 55},
    {10154, "", 260}, {0, "Relation", 0}, {0, "Status", 0},
};

}  // namespace

CDlgFileList::CDlgFileList(QWidget* parent) : QWidget(parent), list_(new CXListCtrl(this)) {
  list_->setObjectName(QString::number(kListId));
  list_->SetExtendedStyle(list_->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const Column& column : kColumns)
    list_->InsertColumn(list_->columnCount(),
                        column.textId ? UiText(column.textId) : QString(column.heading),
                        CListCtrl::kLeft, column.width);
  list_->SetStatusColumns(5, kColumnStatus);
  ApplyStatusColors();

  // The row is worked out when the click arrives, since a sort may have moved the item.
  const auto row_of = [this](QTreeWidgetItem* item) { return list_->indexOfTopLevelItem(item); };
  connect(list_, &QTreeWidget::itemClicked, this,
          [this, row_of](QTreeWidgetItem* item) { OnRowClicked(row_of(item)); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this, row_of](QTreeWidgetItem* item) { OnRowDoubleClicked(row_of(item)); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this] { MakeContextMenu()->popup(QCursor::pos()); });
}

// Colours are registered under the type's current name, so this has to run again after a rename.
// Codes 1001 to 1016 are covered, plus the normal text.
void CDlgFileList::ApplyStatusColors() {
  CRecordAlarmLangMgr* names = CRecordAlarmLangMgr::GetInstance();
  CRecordColorMgr* colors = CRecordColorMgr::GetInstance();
  for (int code = kFirstStatusType; code <= kLastStatusType; ++code)
    list_->SetStatusColor(QString::fromStdString(names->GetTypeName(code)), colors->GetColor(code));
  list_->SetStatusColor(QString::fromStdString(CRecordColorMgr::GetNormalText()),
                        CRecordColorMgr::GetNormalColor());
}

void CDlgFileList::SetFileGroups(CGroupList groups) {
  groups_ = std::move(groups);
  list_->DeleteAllItems();
  // Row and group numbers agree at this point; sorting can part them later.
  for (size_t i = 0; i < groups_.size(); ++i) FillRow(static_cast<int>(i), static_cast<int>(i));
  FitColumns();
}

void CDlgFileList::FitColumns() {
  // The time columns take what they show, so that the description starts
  // within the narrow list; the description is never cut (the list scrolls).
  for (int column = 0; column <= kColumnDescription; ++column)
    list_->resizeColumnToContents(column);
  // A fitted width of 300 gives 312, and one of 200 gives 260, the width set in kColumns.
  list_->setColumnWidth(kColumnDescription,
                        std::max(kColumns[kColumnDescription].width,
                                 list_->columnWidth(kColumnDescription) + kTextRoom));
}

void CDlgFileList::FillRow(int row, int group) {
  const FileGroupRecord& record = groups_[group];
  const SYSTEMTIME& start = record.set.start;
  list_->InsertItem(row,
                    QString::asprintf("%04d-%02d-%02d", start.wYear, start.wMonth, start.wDay));
  list_->SetItemData(row, static_cast<quintptr>(group));
  list_->SetItemText(
      row, 1, QString::asprintf("%02d:%02d:%02d", start.wHour, start.wMinute, start.wSecond));
  list_->SetItemText(row, 2, FileGroupEndText(record));
  list_->SetItemText(row, kColumnDuration, FileGroupDurationText(record.set.durationMs));
  // Minutes reach past 99, so the column sorts by the seconds themselves.
  list_->SetItemSortText(row, kColumnDuration,
                         QString::number(WholeSeconds(record.set.durationMs)));
  list_->SetItemText(row, kColumnDescription, FileGroupDescription(record));
  list_->SetItemText(row, kColumnStatus, FileGroupStatus(record));
}

int CDlgFileList::GroupOfRow(int row) const {
  if (row < 0 || row >= list_->GetItemCount()) return -1;
  return static_cast<int>(list_->GetItemData(row));
}

// Rows may be in any order, so each is asked for its group; -1 means no row shows it, as after
// DeleteAllItems.
int CDlgFileList::RowOfGroup(int group) const {
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (GroupOfRow(row) == group) return row;
  return -1;
}

void CDlgFileList::UpdatePlayedMark(CGroupList marked, int index) {
  // Equal lengths are what keeps the indexes stored in the rows valid for the new list.
  if (index < 0 || static_cast<size_t>(index) >= groups_.size() || marked.size() != groups_.size())
    return;
  groups_ = std::move(marked);
  const int row = RowOfGroup(index);
  if (row >= 0) list_->SetItemText(row, kColumnDescription, FileGroupDescription(groups_[index]));
  // The changed description can need another width.
  FitColumns();
}

void CDlgFileList::DeleteAllItems() { list_->DeleteAllItems(); }

void CDlgFileList::OnRowClicked(int row) {
  // A row outside the list still posts, with -1 as the group, whereas a double click there is
  // dropped.
  PostWindowMessage(window(), UM_FILE_LIST_NOTIFY, kFileListClick, GroupOfRow(row));
}

void CDlgFileList::OnRowDoubleClicked(int row) {
  const int group = GroupOfRow(row);
  if (group < 0) return;
  // The play request is posted ahead of the page switch.
  PostWindowMessage(window(), UM_FILE_LIST_NOTIFY, kFileListDoubleClick, group);
  PostWindowMessage(window(), UM_SWITCH_PAGE, kTabVideoPage, 0);
}

QMenu* CDlgFileList::MakeContextMenu() {
  auto* menu = new QMenu(this);
  // popup returns at once, so the menu has to outlive the handler that opened it; closing it
  // deletes it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* batch = menu->addAction(UiText(kTextBatchConvert));
  batch->setData(kBatchCommand);
  connect(batch, &QAction::triggered, this, [this] { OnBatchConvert(); });
  return menu;
}

// An empty list does not reach the hook, but a list with nothing selected does, with an empty
// vector. The groups are handed over in the order shown, not by index.
void CDlgFileList::OnBatchConvert() {
  if (list_->GetItemCount() == 0) return;
  std::vector<std::pair<int, ChannelSetRecord>> chosen;
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    if (!list_->topLevelItem(row)->isSelected()) continue;
    const int group = GroupOfRow(row);
    if (group >= 0 && static_cast<size_t>(group) < groups_.size())
      chosen.emplace_back(group, groups_[group].set);
  }
  // Calling an unset std::function throws, so the hook is tested first.
  if (batchConvert) batchConvert(chosen);
}

bool CDlgFileList::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType() &&
      static_cast<CWindowMessageEvent*>(e)->msg() == UM_IO_NAMES_CHANGED) {
    ApplyStatusColors();
    list_->viewport()->update();
    return true;
  }
  return QWidget::event(e);
}

void CDlgFileList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  list_->setGeometry(rect());
}
