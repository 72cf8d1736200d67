/*
 * Shows two logs on one page: device events read from a folder the user picks, and the operate log
 * from the application's database. A combo box switches between them, and search and export act on
 * the one in view. Device events stay in events_, so a change of filter or colour refills the list
 * without reading the folder again, while operate rows are queried anew at each search.
 * Administrators can also import another database, which runs on a worker and reports back through
 * the page's guard handle.
 */
#include "app/browser/dlg_panel_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTimeEdit>
#include <atomic>
#include <memory>
#include <optional>

#include "app/browser/device_event_search.h"
#include "app/browser/excel_export.h"
#include "app/browser/file_manager.h"
#include "app/browser/log_texts.h"
#include "app/browser/operate_log_import.h"
#include "app/browser/operate_log_query.h"
#include "app/browser/picker_time.h"
#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"
#include "app/ui/color_palette.h"
#include "app/ui/color_picker.h"
#include "app/ui/cx_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_loading.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/global_font.h"
#include "app/ui/path_manager.h"
#include "app/ui/qt_convert.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_helpers.h"
#include "app/ui/x_list_ctrl.h"
#include "base/utility.h"

namespace {

constexpr COLORREF kBackground = 0xF1EBE8;
constexpr int kListTop = 100;
// The template's 8-point face at 96 dots per inch, which its dialog units
// were measured for.
constexpr int kFontPixels = 11;
// Stored as item data of the all-users entry only. User entries have no data, which reads as 0, so
// an account whose name equals that entry's text is still treated as a single user.
constexpr int kAllUsers = 9999;
constexpr int kButtonPadding = 12;
constexpr int kButtonGap = 8;
// These numbers serve as the colour index in the settings and, written as text, as the status key
// of a device row. They must therefore agree with the kind in an event record.
constexpr int kKindOperate = 1;
constexpr int kKindAlarm = 2;
constexpr int kKindSystem = 3;

// Language texts.
constexpr int kTextLogType = 29100;
constexpr int kTextNumber = 29101;
constexpr int kTextEvent = 29102;
constexpr int kTextEndBeforeStart = 29104;
constexpr int kTextSearchFailed = 29105;
constexpr int kTextNoDeviceLog = 29106;
constexpr int kTextTime = 10153;
constexpr int kTextSearch = 11114;
constexpr int kTextAllUsers = 11160;
constexpr int kTextExport = 35051;
constexpr int kTextOpenDbFolder = 35063;
constexpr int kTextImportDb = 35064;
constexpr int kTextCannotOpenDb = 35065;
constexpr int kTextRowRefused = 35066;
constexpr int kTextImported = 35067;
constexpr int kTextOwnDatabase = 35069;
constexpr int kTextNotRegularFile = 35070;
constexpr int kTextUser = 63041;
constexpr int kTextDeviceLog = 63042;
constexpr int kTextOperation = 63045;
constexpr int kTextDetails = 63046;
constexpr int kTextSystemLog = 291000;
constexpr int kTextOperateLog = 292000;
constexpr int kTextAlarmLog = 293000;

constexpr char kDatabaseFilter[] = "Database File(*.db) (*.db)";

// Ties the waiting cursor to a scope, so that it is restored on every way out. Qt stacks override
// cursors, so each set needs exactly one restore; a copy would restore twice.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString Number(int n) { return QString::number(n); }

// A report list with grid lines and whole-row selection: the columns (text
// id, width), then the hidden relation and status key columns.
CXListCtrl* MakeReportList(QWidget* parent, std::initializer_list<std::pair<int, int>> columns) {
  auto* list = new CXListCtrl(parent);
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  for (const auto& [textId, width] : columns)
    list->InsertColumn(list->columnCount(), UiText(textId), CListCtrl::kLeft, width);
  // The key columns come after however many visible ones there are. The device list has four, so
  // its relation is column 4 and its status column 5, the index AddEventRow writes to; the operate
  // list has five, so there they are 5 and 6.
  const int relation = list->InsertColumn(list->columnCount(), "Relation", CListCtrl::kLeft, 0);
  const int status = list->InsertColumn(list->columnCount(), "Status", CListCtrl::kLeft, 0);
  list->SetStatusColumns(relation, status);
  return list;
}

// Places two buttons one above the other at the template's place (the lower
// one 17 units down), right of left, and wide enough for the texts of both
// (ids) in the buttons' font; returns the column's right edge.
int PlaceButtonColumn(CCxButton* upper, CCxButton* lower, const QRect& place, int left,
                      std::initializer_list<int> texts) {
  const QFontMetrics metrics(CGlobalFont::Instance().GetNormalFont());
  // Both buttons share the widest need and never get narrower than the template. A place 150 wide
  // with texts of 120 and 160 pixels gives max(150, 132, 172) = 172.
  int width = place.width();
  for (int id : texts)
    width = std::max(width, metrics.horizontalAdvance(UiText(id)) + kButtonPadding);
  // The column moves right only if its neighbour has grown into it: with place.x() at 700 and left
  // at 710 it starts at 718, with left at 650 it stays at 700.
  const QRect column(std::max(place.x(), left + kButtonGap), place.y(), width, place.height());
  upper->setGeometry(column);
  lower->setGeometry(column.translated(0, DialogUnitsToPixelsY(17)));
  return column.x() + column.width();
}

}  // namespace

// Files the control under its template id for Control(). The map doesn't own it; the Qt parent
// does. Adding the same id twice would make the first control unreachable by id.
template <typename T>
T* CDlgPanelLog::Add(int id, T* control) {
  controls_[id] = control;
  return control;
}

// Both actions are replaceable function members. The default gainAdminRights only reports the
// rights the current user already has and asks for nothing.
CDlgPanelLog::CDlgPanelLog(QWidget* parent)
    : QWidget(parent),
      showInFileManager(&ShowInFileManager),
      gainAdminRights([] { return CUserMgr::GetInstance()->IsCurrentUserAdmin(); }) {
  QFont face = CGlobalFont::Instance().GetNormalFont();
  face.setPixelSize(kFontPixels);
  setFont(face);
  // The order matters: colours need the device list, and ShowLogMode needs both lists as well as
  // the combo_for_admin_ value that FillUserCombo sets.
  CreateControls();
  SetupDeviceList();
  SetupOperateList();
  FillUserCombo();
  ApplyLogColors();
  ShowLogMode(false);
}

// An unknown id gives null. ShowLogMode and resizeEvent use the result unchecked, so the ids they
// name must have been added during construction.
QWidget* CDlgPanelLog::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

void CDlgPanelLog::CreateControls() {
  auto* frame_kinds = new QGroupBox(this);
  frame_kinds->setGeometry(DialogRect(7, 0, 186, 46));
  auto* frame_time = new QGroupBox(this);
  frame_time->setGeometry(DialogRect(200, 0, 169, 46));

  Add(1250, new QLabel(UiText(kTextLogType), this))->setGeometry(DialogRect(15, 8, 45, 8));
  mode_combo_ = Add(1141, new QComboBox(this));
  mode_combo_->setGeometry(DialogRect(15, 21, 58, 12));
  mode_combo_->addItem(UiText(kTextDeviceLog));
  mode_combo_->addItem(UiText(kTextOperateLog));
  user_combo_ = Add(1269, new QComboBox(this));
  user_combo_->setGeometry(DialogRect(15, 31, 58, 12));

  alarm_check_ = Add(1234, new QCheckBox(UiText(kTextAlarmLog), this));
  alarm_check_->setGeometry(DialogRect(79, 8, 55, 10));
  operate_check_ = Add(1235, new QCheckBox(UiText(kTextOperateLog), this));
  operate_check_->setGeometry(DialogRect(79, 21, 55, 10));
  system_check_ = Add(1236, new QCheckBox(UiText(kTextSystemLog), this));
  system_check_->setGeometry(DialogRect(79, 34, 55, 10));
  for (QCheckBox* box : {alarm_check_, operate_check_, system_check_}) {
    box->setChecked(true);
    // The clicked signal comes from the user and not from setChecked, so the calls above can't
    // start a refill while the device list doesn't exist yet.
    connect(box, &QCheckBox::clicked, this, [this] { RefillEvents(); });
  }
  CreateColorPickers();

  time_check_ = Add(1237, new QCheckBox(UiText(kTextTime), this));
  time_check_->setGeometry(DialogRect(208, 7, 41, 10));
  Add(1270, new QLabel(UiText(kTextUser), this))->setGeometry(DialogRect(207, 30, 20, 8));
  // One reading of the clock fills all four pickers, so date and time agree even around midnight,
  // and start and end begin equal.
  const QDateTime now = QDateTime::currentDateTime();
  start_date_ = Add(1251, new QDateEdit(now.date(), this));
  start_date_->setGeometry(DialogRect(251, 16, 52, 12));
  end_date_ = Add(1252, new QDateEdit(now.date(), this));
  end_date_->setGeometry(DialogRect(251, 32, 52, 12));
  start_time_ = Add(1194, new QTimeEdit(now.time(), this));
  start_time_->setGeometry(DialogRect(308, 16, 52, 12));
  end_time_ = Add(1196, new QTimeEdit(now.time(), this));
  end_time_->setGeometry(DialogRect(308, 32, 52, 12));
  // The pickers start disabled to match the unchecked time box and then follow its toggled signal,
  // which also comes when code changes the box. The casts give the list one element type.
  for (QDateTimeEdit* picker :
       {static_cast<QDateTimeEdit*>(start_date_), static_cast<QDateTimeEdit*>(end_date_),
        static_cast<QDateTimeEdit*>(start_time_), static_cast<QDateTimeEdit*>(end_time_)}) {
    picker->setEnabled(false);
    connect(time_check_, &QCheckBox::toggled, picker, &QWidget::setEnabled);
  }
  // The whole date fits the template's width only without the arrows.
  for (QDateEdit* date : {start_date_, end_date_}) {
    date->setDisplayFormat("yyyy-MM-dd");
    date->setButtonSymbols(QAbstractSpinBox::NoButtons);
  }
  start_time_->setDisplayFormat("HH:mm:ss");
  end_time_->setDisplayFormat("HH:mm:ss");

  const auto make_button = [this](int id, int textId) {
    auto* button = Add(id, new CCxButton(this));
    button->SetImages(QString(), QString());
    button->SetText(UiText(textId));
    return button;
  };
  search_ = make_button(1232, kTextSearch);
  export_ = make_button(1258, kTextExport);
  open_db_folder_ = make_button(1307, kTextOpenDbFolder);
  import_db_ = make_button(1306, kTextImportDb);
  const QString theme = QString::fromStdString(CPathManager::Instance().GetThemeFolder());
  for (CCxButton* button : {open_db_folder_, import_db_}) {
    button->SetImages(theme + "btn_very_long_normal.jpg", theme + "btn_very_long_over.jpg");
    button->hide();
  }
  // The right edge of the first pair is handed to the second, so long translations push the
  // administrator's buttons aside instead of being covered by them.
  const int right = PlaceButtonColumn(search_, export_, DialogRect(380, 14, 50, 14), 0,
                                      {kTextSearch, kTextExport});
  PlaceButtonColumn(open_db_folder_, import_db_, DialogRect(435, 14, 85, 14), right,
                    {kTextOpenDbFolder, kTextImportDb});
  connect(search_, &CCxButton::clicked, this, [this] { OnSearch(); });
  connect(export_, &CCxButton::clicked, this, [this] { OnExport(); });
  connect(open_db_folder_, &CCxButton::clicked, this, [this] { OnOpenDatabaseFolder(); });
  connect(import_db_, &CCxButton::clicked, this, [this] { OnImportDatabase(); });
  // The activated signal comes only from a user's choice. ShowLogMode can therefore set the
  // combo's index itself without being called again.
  connect(mode_combo_, &QComboBox::activated, this, [this](int index) { ShowLogMode(index == 1); });
}

void CDlgPanelLog::CreateColorPickers() {
  CSetting* setting = CSetting::GetInstance();
  const auto make_picker = [this, setting](int id, int kind, int y) {
    auto* picker = Add(id, new CColorPicker(this));
    picker->setGeometry(DialogRect(147, y, 32, 9));
    picker->SetColor(setting->GetLogColor(kind));
    connect(picker, &CColorPicker::clicked, this,
            [this, picker, kind] { OnColorChanged(picker, kind); });
    return picker;
  };
  // The vertical places 8, 21 and 34 match those of the check boxes, so each colour stands beside
  // its own log type.
  alarm_color_ = make_picker(1256, kKindAlarm, 8);
  operate_color_ = make_picker(1254, kKindOperate, 21);
  system_color_ = make_picker(1255, kKindSystem, 34);
}

void CDlgPanelLog::SetupDeviceList() {
  device_list_ =
      Add(1267,
          MakeReportList(
              this, {{kTextNumber, 60}, {kTextTime, 200}, {kTextLogType, 200}, {kTextEvent, 200}}));
}

void CDlgPanelLog::SetupOperateList() {
  operate_list_ = Add(1248, MakeReportList(this, {{kTextNumber, 60},
                                                  {kTextUser, 150},
                                                  {kTextTime, 150},
                                                  {kTextOperation, 200},
                                                  {kTextDetails, 400}}));
  operate_list_->hide();
}

void CDlgPanelLog::FillUserCombo() {
  CUserMgr* users = CUserMgr::GetInstance();
  user_combo_->clear();
  // Remembers which rights the list was built for, so that ShowLogMode refills it only when they
  // have changed. A refill also resets the choice to the first entry.
  combo_for_admin_ = users->IsCurrentUserAdmin();
  if (combo_for_admin_) {
    const auto accounts = users->GetUsers();
    for (const auto& account : accounts)
      user_combo_->addItem(QString::fromStdString(account.first));
    // With a single account the extra entry would add nothing. It goes in at index 0 and so
    // becomes the choice set at the end.
    if (accounts.size() > 1) user_combo_->insertItem(0, UiText(kTextAllUsers), kAllUsers);
  } else {
    user_combo_->addItem(QString::fromStdString(users->GetCurrentUserName()));
  }
  user_combo_->setCurrentIndex(0);
}

void CDlgPanelLog::ShowLogMode(bool operate) {
  // Rights gained since the combo was filled (here or in the settings box)
  // bring every user's name into it.
  const bool admin = operate ? gainAdminRights() : CUserMgr::GetInstance()->IsCurrentUserAdmin();
  if (admin != combo_for_admin_) FillUserCombo();
  operate_mode_ = operate;
  // Needed for calls that don't come from the combo, such as the one in the constructor.
  mode_combo_->setCurrentIndex(operate ? 1 : 0);
  // The two groups share space at the top left and in the list area, so exactly one of them may be
  // visible at a time.
  for (QWidget* control : {Control(1236), Control(1235), Control(1234), Control(1255),
                           Control(1254), Control(1256), Control(1267)})
    control->setVisible(!operate);
  for (QWidget* control : {Control(1269), Control(1270), Control(1248)})
    control->setVisible(operate);
  // Only the administrator's buttons; hidden from everyone else for good.
  open_db_folder_->setVisible(operate && admin);
  import_db_->setVisible(operate && admin);
}

void CDlgPanelLog::ApplyLogColors() {
  // The key is the kind as text, for example "2" for alarms, the same form AddEventRow puts in the
  // status column.
  for (int kind : {kKindSystem, kKindOperate, kKindAlarm})
    device_list_->SetStatusColor(Number(kind), CSetting::GetInstance()->GetLogColor(kind));
  device_list_->viewport()->update();
}

void CDlgPanelLog::OnColorChanged(CColorPicker* picker, int kind) {
  // The colour has to be stored first, because ApplyLogColors reads it back from the settings.
  CSetting::GetInstance()->SetLogColor(kind, picker->GetColor());
  ApplyLogColors();
  RefillEvents();
}

// --- Time range ------------------------------------------------------------------

void CDlgPanelLog::GetTimeRange(SYSTEMTIME& start, SYSTEMTIME& end) const {
  start = PickerTime(start_date_->date(), start_time_->time());
  end = PickerTime(end_date_->date(), end_time_->time());
}

// Tells the user about a bad range itself, so callers just return. Equal times pass; a start of
// 10:00:00 with an end of 09:59:59 is refused. With the time box off, the pickers' values don't
// matter.
bool CDlgPanelLog::CheckTimeRange() {
  if (!time_check_->isChecked()) return true;
  SYSTEMTIME start, end;
  GetTimeRange(start, end);
  if (CompareSystemTime(end, start) != -1) return true;
  AfxMessageBox(kTextEndBeforeStart);
  return false;
}

// --- Device logs ------------------------------------------------------------------

void CDlgPanelLog::OnSearch() {
  if (!operate_mode_) return SearchDeviceLogs();
  // A refused time range leaves no entry. The entry is written after the query, so a search
  // doesn't list itself; the next one can.
  if (QueryOperateLog()) WriteOperateLog(kOpSearchOperateLog);
}

std::string CDlgPanelLog::ChooseLogFolder() {
  CSetting* setting = CSetting::GetInstance();
  std::string folder =
      ChooseFolder(this, QString::fromStdString(setting->GetLogLastFolder())).toStdString();
  if (!folder.empty() && folder.back() != '/') {
    folder += '/';
    setting->SetLogLastFolder(folder);
  }
  return folder;
}

void CDlgPanelLog::SearchDeviceLogs() {
  if (!CheckTimeRange()) return;
  // The old result goes before the folder is chosen, so cancelling that choice leaves an empty
  // list. A refused time range, tested above, keeps the old rows.
  device_list_->DeleteAllItems();
  events_.clear();
  const std::string folder = ChooseLogFolder();
  if (folder.empty()) return;
  EventSearchResult result;
  {
    // The inner block ends the waiting cursor before any message box opens.
    WaitCursor wait;
    result = SearchDeviceEvents(folder, kDeviceLogPlugin, events_);
  }
  if (result != EventSearchResult::kDone) {
    // Events gathered before the failure are dropped; otherwise the next click on a filter box
    // would show a partial result.
    events_.clear();
    AfxMessageBox(UiText(kTextSearchFailed) + "\n" + QString::fromStdString(folder));
    return;
  }
  RefillEvents();
  // This tests what was found, not what is shown. If the folder holds 50 events and the filter
  // hides them all, the list is empty and no message appears.
  if (events_.empty())
    AfxMessageBox(UiText(kTextNoDeviceLog) + "\n" + QString::fromStdString(folder));
  WriteOperateLog(kOpSearchDeviceLog);
}

EventFilter CDlgPanelLog::CurrentFilter() const {
  EventFilter filter;
  filter.operate = operate_check_->isChecked();
  filter.alarm = alarm_check_->isChecked();
  filter.system = system_check_->isChecked();
  filter.hasRange = time_check_->isChecked();
  // The range is filled in even when the time box is off; hasRange tells whether it counts.
  GetTimeRange(filter.start, filter.end);
  return filter;
}

void CDlgPanelLog::AddEventRow(const EventRecord& event, const EventFilter& filter) {
  if (!EventPassesFilter(event, filter)) return;
  // Rows are numbered by what is shown: with two rows present the new one gets index 2 and number
  // 3, and events the filter rejects leave no gap.
  const int n = device_list_->GetItemCount();
  device_list_->InsertItem(n, Number(n + 1));
  device_list_->SetItemText(n, 1, FormatEventTime(event.time));
  device_list_->SetItemText(n, 2, GetEventKindText(event.kind));
  device_list_->SetItemText(n, 3, GetEventText(event.code, event.kind));
  // Fills the hidden status column, from which the row takes its colour. Column 4, the relation,
  // stays empty.
  device_list_->SetItemText(n, 5, Number(event.kind));
}

void CDlgPanelLog::RefillEvents() {
  device_list_->DeleteAllItems();
  const EventFilter filter = CurrentFilter();
  for (const EventRecord& event : events_) AddEventRow(event, filter);
}

// --- Operate log ------------------------------------------------------------------

bool CDlgPanelLog::QueryOperateLog() {
  if (!CheckTimeRange()) return false;
  // An empty combo counts as all users too. The choice then goes through OperateLogScope together
  // with the user manager, and only its answer is used for the query.
  const bool all_users =
      user_combo_->currentIndex() < 0 || user_combo_->currentData().toInt() == kAllUsers;
  const std::optional<std::string> user = OperateLogScope(*CUserMgr::GetInstance(), all_users,
                                                          user_combo_->currentText().toStdString());
  // Both limits stay empty strings when the time box is off.
  std::string start, end;
  if (time_check_->isChecked()) {
    SYSTEMTIME from, to;
    GetTimeRange(from, to);
    start = FormatSystemTime(from);
    end = FormatSystemTime(to);
  }
  operate_list_->DeleteAllItems();
  std::vector<OperateLogRow> rows;
  QueryOperateRows(*CSqliteDB::GetInstance(), user, start, end, rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    const OperateLogRow& row = rows[i];
    const int n = static_cast<int>(i);
    const QString name = QString::fromStdString(row.userName);
    operate_list_->InsertItem(n, Number(n + 1));
    operate_list_->SetItemText(n, 1, name);
    operate_list_->SetItemText(n, 2, QString::fromStdString(row.updateTime));
    operate_list_->SetItemText(n, 3, GetOperateCodeText(row.operation));
    operate_list_->SetItemText(n, 4,
                               name + " " + GetOperateCodeDescription(row.operation) + " " +
                                   QString::fromStdString(row.description));
  }
  return true;
}

void CDlgPanelLog::OnOpenDatabaseFolder() {
  // The rights are tested again at the click, since the user may have changed after the button was
  // shown.
  if (!CUserMgr::GetInstance()->IsCurrentUserAdmin()) return;
  const std::string path = CSqliteDB::GetInstance()->GetPath();
  // The function member may be empty, so it is tested before the call. The entry is written only
  // when the folder was really shown.
  if (showInFileManager && showInFileManager(path))
    WriteOperateLog(kOpOpenDatabaseFolder, path.c_str());
}

void CDlgPanelLog::OnImportDatabase() {
  // The flag keeps a second import from starting while one is running; OnImportDone clears it.
  if (!CUserMgr::GetInstance()->IsCurrentUserAdmin() || importing_) return;
  const QStringList chosen = ChooseOpenFiles(this, QString(), kDatabaseFilter);
  if (chosen.isEmpty()) return;
  StartImport(chosen.front().toStdString());
}

void CDlgPanelLog::StartImport(const std::string& source) {
  if (!import_box_) import_box_ = new CDlgLoading(this);
  // The box's cancel action and the worker both outlive this call, so they share ownership of the
  // flag. Each import gets a new one, so an earlier cancel can't stop a later run.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  import_box_->ShowProgress([cancel] { *cancel = true; });
  importing_ = true;
  // The path is fetched before the worker starts and captured by value, so the worker needn't ask
  // the database object for it.
  const std::string database = CSqliteDB::GetInstance()->GetPath();
  import_worker_.Start([this, source, database, cancel, handle = guard_.Handle()](
                           uintptr_t generation, const std::function<bool()>& stopped) {
    int shown = -1;
    const auto progress = [&](int percent) {
      // Only changes are passed on, so many rows at the same percentage cause one call: 10, 10, 11
      // makes two. Starting at -1 lets 0 through.
      if (percent != shown) {
        shown = percent;
        handle.Call([this, generation, percent] {
          if (import_worker_.IsCurrent(generation)) import_box_->SetProgress(percent);
        });
      }
      // False tells the import to end, either because the user cancelled or because the worker is
      // being stopped.
      return !*cancel && !stopped();
    };
    const ImportResult result = ImportOperateLog(source, database, nullptr, progress);
    handle.Call([this, generation, source, result] { OnImportDone(generation, source, result); });
  });
}

void CDlgPanelLog::OnImportDone(uintptr_t generation, const std::string& source,
                                ImportResult result) {
  // A report from a replaced run must not close the box or clear the flag of the run that followed
  // it.
  if (!import_worker_.IsCurrent(generation)) return;
  // The box goes away and the flag is cleared before any message, so every result, cancelling
  // included, leaves the page ready for another import.
  import_box_->HideLoading();
  importing_ = false;
  const QString path = QString::fromStdString(source);
  switch (result) {
    case ImportResult::kImported:
      WriteOperateLog(kOpImportDatabase, source.c_str());
      AfxMessageBox(kTextImported);
      return;
    // These two end without a message or a log entry.
    case ImportResult::kNothingToImport:
    case ImportResult::kCancelled:
      return;
    case ImportResult::kOwnDatabase:
      AfxMessageBox(kTextOwnDatabase);
      return;
    case ImportResult::kNotRegularFile:
      AfxMessageBox(UiText(kTextNotRegularFile) + "\n" + path);
      return;
    case ImportResult::kNotOperateLog:
      AfxMessageBox(UiText(kTextCannotOpenDb) + "\n" + path);
      return;
    case ImportResult::kRowRefused:
    case ImportResult::kWriteFailed:
      AfxMessageBox(kTextRowRefused);
      return;
  }
}

// --- Export and window ------------------------------------------------------------

void CDlgPanelLog::OnExport() {
  const CXListCtrl& list = operate_mode_ ? *operate_list_ : *device_list_;
  const QString table = UiText(operate_mode_ ? kTextOperateLog : kTextEvent);
  // Only a file that was really written is recorded, under the code of the log it came from.
  if (ExportListToExcel(list, table, this) == ExportResult::kWritten)
    WriteOperateLog(operate_mode_ ? kOpExportOperateLog : kOpExportDeviceLog);
}

void CDlgPanelLog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(kBackground));
}

void CDlgPanelLog::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Below a height of 100 the lists get height 0 instead of a negative one. The hidden list is
  // sized as well, so switching modes needs no new layout.
  const QRect lists(0, kListTop, width(), std::max(0, height() - kListTop));
  device_list_->setGeometry(lists);
  operate_list_->setGeometry(lists);
  // The user label and combo take the places of the alarm and operate check boxes, which are
  // hidden whenever these two are shown.
  Control(1270)->setGeometry(alarm_check_->geometry());
  // The check box's place, tall enough for the combo box's text.
  QRect combo = operate_check_->geometry();
  combo.setHeight(std::max(combo.height(), user_combo_->sizeHint().height()));
  // Centres the taller combo on the check box's row: a box 16 high and a combo 24 high give an
  // offset of -4, so it sticks out equally above and below.
  user_combo_->setGeometry(combo.translated(0, (operate_check_->height() - combo.height()) / 2));
  // The region is made for one particular size, so it has to be set again at each resize.
  SetRoundWindowRegion(this, 6, 6);
}
