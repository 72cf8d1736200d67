/*
 * Runs the search side panel: open buttons, a date and time range, alarm-type check boxes and the
 * file list below them. table_ holds the types offered and selection_ the choice; the boxes just
 * display both. So a table change is followed by ShowBoxes, LayoutBoxes, a Reset of the selection
 * and ShowMarks. User actions leave the panel as window messages, and it receives renames and
 * uncheck requests the same way.
 */
#include "app/browser/dlg_file_type.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <algorithm>

#include "app/browser/dlg_file_list.h"
#include "app/browser/file_page_messages.h"
#include "app/browser/picker_time.h"
#include "app/browser/wnd_calendar.h"
#include "app/core/operate_log.h"
#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/draw_utils.h"
#include "app/ui/global_font.h"
#include "app/ui/path_manager.h"
#include "app/ui/qt_convert.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "base/utility.h"

namespace {

constexpr int kCalendarId = 600;
constexpr int kTextEndBeforeStart = 29104;
constexpr int kButtonTextX = 40;
constexpr int kTextChooseFile = 11051;
constexpr int kTextChooseFolder = 10101;
constexpr int kPickerGap = 4;
constexpr int kButtonTextPad = 4;

// Box layout in pixels: "All" on its own line, the types in two columns.
constexpr QRect kAllBox(20, 172, 60, 14);
constexpr int kColumnX[2] = {20, 151};
constexpr int kTypeBoxWidth = 125;
// A Qt check box needs 16 pixels for its mark; the rows stay 18 apart.
constexpr int kTypeBoxHeight = 16;
constexpr int kFirstRowY = 192;
constexpr int kRowStep = 18;
constexpr int kGroupBelowBoxes = 10;
constexpr int kButtonsBelowGroup = 6;
constexpr int kListBelowGroup = 34;
constexpr int kFolderButtonX = 151;

}  // namespace

// Registers the control so that Control can find it by id; the object name carries the same
// number. A second control under an id would take the first one's place in the map.
template <typename T>
T* CDlgFileType::Add(int id, T* control) {
  controls_[id] = control;
  control->setObjectName(QString::number(id));
  return control;
}

CDlgFileType::CDlgFileType(QWidget* parent) : QWidget(parent) {
  // The font comes first because BuildDefaultTable measures with font(). The layout comes last
  // because it moves the group box, buttons and list made before it.
  setFont(CreateUiFont(12, 400));
  file_list_ = new CDlgFileList(this);
  BuildDefaultTable();
  calendar_ = new CWndCalendar(this);
  calendar_->setObjectName(QString::number(kCalendarId));
  calendar_->hide();
  CreateBoxes();
  CreateControls();
  CreateButtons();
  ShowBoxes();
  selection_.Reset(static_cast<int>(table_.size()));
  ShowMarks();
  LayoutBoxes();
}

QWidget* CDlgFileType::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

void CDlgFileType::BuildDefaultTable() {
  // FillTypeTable appends, so the old rows have to go first.
  table_.clear();
  CAlarmTypeMgr::GetInstance()->FillTypeTable(table_, QFontMetrics(font()));
}

void CDlgFileType::CreateBoxes() {
  for (int i = 0; i < kBoxes; ++i) {
    auto* box = Add(kFirstBoxId + i, new QCheckBox(QString("Type%1").arg(i + 1), this));
    box->setGeometry(0, 0, 0, 0);
    // The click toggles Qt's mark; ShowMarks puts back what the selection says.
    connect(box, &QCheckBox::clicked, this, [this, i] { OnBoxClicked(i); });
    boxes_.push_back(box);
  }
}

void CDlgFileType::CreateControls() {
  const auto group = [this](int id, int textId, QRect place) {
    auto* box = Add(id, new QGroupBox(UiText(textId), this));
    box->setGeometry(place);
    // Later siblings are stacked on top, and the check boxes were made earlier, so the group box
    // is sent behind them.
    box->lower();
    return box;
  };
  group(1276, 11182, DialogRect(3, 3, 183, 26));
  group(1275, 11184, DialogRect(3, 31, 183, 45));
  type_group_ = group(1277, 10018, DialogRect(3, 77, 183, 119));
  Add(1273, new QLabel(UiText(11102), this))->setGeometry(DialogRect(12, 44, 40, 8));
  Add(1274, new QLabel(UiText(11103), this))->setGeometry(DialogRect(12, 59, 40, 8));

  // One reading of the clock for both dates keeps start and end on the same day; with the times
  // below, the range begins as the whole of today.
  const QDateTime now = QDateTime::currentDateTime();
  start_date_ = Add(1217, new QDateEdit(now.date(), this));
  start_date_->setGeometry(DialogRect(57, 41, 50, 14));
  end_date_ = Add(1195, new QDateEdit(now.date(), this));
  end_date_->setGeometry(DialogRect(57, 56, 50, 15));
  start_time_ = Add(1194, new QTimeEdit(QTime(0, 0, 0), this));
  start_time_->setGeometry(DialogRect(111, 41, 50, 14));
  end_time_ = Add(1196, new QTimeEdit(QTime(23, 59, 59), this));
  end_time_->setGeometry(DialogRect(111, 56, 50, 14));
  for (QDateEdit* date : {start_date_, end_date_}) date->setDisplayFormat("yyyy-MM-dd");
  for (QTimeEdit* time : {start_time_, end_time_}) time->setDisplayFormat("HH:mm:ss");
  // The template's pickers hold a date or a time only without the arrows,
  // and only as wide as the text needs; the time follows its date.
  for (auto [date, time] : {std::pair(start_date_, start_time_), std::pair(end_date_, end_time_)}) {
    for (QDateTimeEdit* picker :
         {static_cast<QDateTimeEdit*>(date), static_cast<QDateTimeEdit*>(time)}) {
      picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
      picker->resize(std::max(picker->width(), picker->sizeHint().width()), picker->height());
    }
    // The date may just have grown: if it ends at x = 190, the time starts at 194 or stays further
    // right.
    time->move(std::max(time->x(), date->x() + date->width() + kPickerGap), time->y());
  }

  // These buttons are hidden, but a click made in code still reaches the parent as a page command
  // carrying the button's id.
  for (int id : {1176, 1177}) {
    auto* hidden = Add(id, new QPushButton(this));
    hidden->hide();
    connect(hidden, &QPushButton::clicked, this, [this, id] {
      PostWindowMessage(parentWidget(), UM_FILE_PAGE_COMMAND, kPageShowView, id);
    });
  }
}

void CDlgFileType::CreateButtons() {
  const QString theme = QString::fromStdString(CPathManager::Instance().GetThemeFolder());
  const auto button = [this](int id, CCxButton* made, int textId, QRect place) {
    Add(id, made)->SetText(UiText(textId));
    made->setGeometry(place);
    return made;
  };
  // The open buttons: a picture with an icon, the text after it, and wide
  // enough for the text.
  const QFontMetrics metrics(CGlobalFont::Instance().GetNormalFont());
  const auto open_button = [&](int id, CCxButton* made, int textId, const QString& picture,
                               QRect place) {
    made->SetImages(theme + picture + ".jpg", theme + picture + "_sel.jpg");
    made->text_x = kButtonTextX;
    // Text 60 pixels wide needs 40 + 60 + 4 = 104, so a narrower rectangle is widened to that.
    const int needed = kButtonTextX + metrics.horizontalAdvance(UiText(textId)) + kButtonTextPad;
    place.setWidth(std::max(place.width(), needed));
    return button(id, made, textId, place);
  };
  choose_file_ = open_button(1216, new CCxTextButton(this), kTextChooseFile, "btn_open_file",
                             DialogRect(12, 12, 72, 14));
  choose_folder_ = open_button(1259, new CCxButton(this), kTextChooseFolder, "btn_folder_open",
                               DialogRect(109, 12, 72, 14));
  search_ = new CCxTextButton(this);
  search_->SetImages(QString(), QString());
  button(1232, search_, 11120, DialogRect(123, 198, 50, 14));
  io_settings_ = new CCxTextButton(this);
  io_settings_->SetImages(QString(), QString());
  button(1213, io_settings_, 20102, DialogRect(46, 198, 50, 14))->hide();

  connect(choose_file_, &CCxButton::clicked, this, [this] { OnChooseFile(); });
  connect(choose_folder_, &CCxButton::clicked, this, [this] { OnChooseFolder(); });
  connect(search_, &CCxButton::clicked, this, [this] { OnSearch(); });
  connect(io_settings_, &CCxButton::clicked, this, [this] { OnIoSettings(); });
}

// --- Alarm types -------------------------------------------------------------

void CDlgFileType::ShowBoxes() {
  // Boxes beyond the table keep their old text and are just hidden, so a longer table can use them
  // again.
  for (int i = 0; i < kBoxes; ++i) {
    const bool used = static_cast<size_t>(i) < table_.size();
    if (used) boxes_[i]->setText(table_[i].text);
    boxes_[i]->setVisible(used);
  }
}

void CDlgFileType::ShowMarks() {
  // setChecked does not emit clicked, so this cannot lead back into OnBoxClicked.
  for (int i = 0; i < kBoxes; ++i) boxes_[i]->setChecked(selection_.IsChecked(i));
}

void CDlgFileType::OnBoxClicked(int box) {
  // Other boxes can change too: choosing "All" clears the types, and clearing the last type brings
  // "All" back.
  selection_.Click(box);
  ShowMarks();
}

std::vector<int32_t> CDlgFileType::GetSelectedAlarmTypes() const {
  return selection_.SelectedCodes(table_);
}

void CDlgFileType::SetAlarmTypesFromEvents(const std::map<int32_t, QString>& events) {
  // Recordings without events leave the present types and choice alone.
  if (events.empty()) return;
  CAlarmTypeMgr::FillEventTable(events, QFontMetrics(font()), table_);
  ShowBoxes();
  LayoutBoxes();
  // Flags go by box position, so kept ones would now mark other types.
  selection_.Reset(static_cast<int>(table_.size()));
  ShowMarks();
}

void CDlgFileType::OnIoSettings() {
  // Without a hook, or when it returns false, names and choice stay as they are.
  if (!recordConfigBox || !recordConfigBox(this)) return;
  BuildDefaultTable();
  ShowBoxes();
  LayoutBoxes();
  selection_.Reset(static_cast<int>(table_.size()));
  ShowMarks();
  PostWindowMessage(window(), UM_IO_NAMES_CHANGED, 0, 0);
}

// --- Criteria ----------------------------------------------------------------

void CDlgFileType::GetTimeRange(SYSTEMTIME& start, SYSTEMTIME& end) const {
  start = PickerTime(start_date_->date(), start_time_->time());
  end = PickerTime(end_date_->date(), end_time_->time());
}

// OnSearch switches these controls off, and they stay off until this is called with true. The date
// and time pickers and the open buttons are not touched.
void CDlgFileType::EnableCriteria(bool enable) {
  for (QCheckBox* box : boxes_) box->setEnabled(enable);
  search_->setEnabled(enable);
  io_settings_->setEnabled(enable);
}

void CDlgFileType::OnSearch() {
  SYSTEMTIME start, end;
  GetTimeRange(start, end);
  // An empty range would filter every recording away without a word.
  if (CompareSystemTime(end, start) == -1) {
    AfxMessageBox(kTextEndBeforeStart);
    return;
  }
  // Locked before the request goes out, so a second click cannot start another search meanwhile.
  EnableCriteria(false);
  PostWindowMessage(window(), UM_FILE_PANEL_COMMAND, kPanelApplyCriteria, 0);
  WriteOperateLog(kOpOpenFolder);
}

void CDlgFileType::OnChooseFile() { PostWindowMessage(window(), UM_OPEN_FILE_DIALOG, 0, 0); }

void CDlgFileType::OnChooseFolder() {
  PostWindowMessage(window(), UM_MAIN_COMMAND, kCommandOpenFolder, 0);
}

// --- Window ------------------------------------------------------------------

bool CDlgFileType::event(QEvent* e) {
  // Past this line each window message counts as handled, even one neither branch knows; other
  // events go to QWidget.
  if (e->type() != CWindowMessageEvent::EventType()) return QWidget::event(e);
  const auto* m = static_cast<CWindowMessageEvent*>(e);
  if (m->msg() == UM_IO_NAMES_CHANGED) {
    // The file list reads its status colours again on this message, so it is passed on unchanged.
    PostWindowMessage(file_list_, UM_IO_NAMES_CHANGED, m->wParam(), m->lParam());
  } else if (m->msg() == UM_UNCHECK_TYPE && m->wParam() == 0) {
    selection_.Uncheck(static_cast<int>(m->lParam()));
    ShowMarks();
  }
  return true;
}

void CDlgFileType::LayoutBoxes() {
  // The same index is used for table_ and boxes_, so the table must not hold more entries than
  // there are boxes.
  const int n = static_cast<int>(table_.size());
  if (n < 1) return;
  boxes_[0]->setGeometry(kAllBox);
  // The types fill the left column first, and n / 2 equals half of the n - 1 types, rounded up.
  // The built-in table has n = 20: rows is 10, boxes 1 to 10 go left and 11 to 19 right. With n =
  // 1 rows is 0, but the loop that divides by it does not run.
  const int rows = n / 2;
  int lowest = kAllBox.y() + kAllBox.height();
  for (int i = 1; i < n; ++i) {
    const int column = (i - 1) / rows;
    const int y = kFirstRowY + kRowStep * ((i - 1) % rows);
    boxes_[i]->setGeometry(kColumnX[column], y, kTypeBoxWidth, kTypeBoxHeight);
    lowest = std::max(lowest, y + kTypeBoxHeight);
  }
  QRect group = type_group_->geometry();
  // For the built-in table the tenth row starts at 192 + 9 * 18 = 354 and ends at 370, so the
  // group ends at 380, the buttons sit at 386 and the list at 414.
  group.setBottom(lowest + kGroupBelowBoxes - 1);  // exclusive bottom: lowest + 10
  type_group_->setGeometry(group);
  const int group_right = group.x() + group.width();
  const int group_bottom = group.y() + group.height();
  for (CCxButton* button : {io_settings_, search_})
    button->move(group_right - button->width(), group_bottom + kButtonsBelowGroup);
  choose_folder_->move(kFolderButtonX, choose_folder_->y());
  const int list_top = group_bottom + kListBelowGroup;
  // Two pixels stay free at the right so that the list does not cover the edge line paintEvent
  // draws. A panel too short for the list gives it height 0, not a negative one.
  file_list_->setGeometry(0, list_top, width() - 2, std::max(0, height() - list_top));
  update();
}

void CDlgFileType::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutBoxes();
}

void CDlgFileType::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(kBackground));
  painter.setPen(ToQColor(kEdgeColor));
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}
