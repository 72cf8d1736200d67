/*
 * Asks for a drive, a day folder, a time range and the alarm inputs to search for. The caller
 * supplies channels, range and plugin name before the first show, because the controls are filled
 * from them just once, at that point. Choosing a drive lists its day folders again, and choosing
 * either a drive or a day rereads the input names from the resulting folder. OnOK copies the
 * controls back into the members and closes the dialog only if the drive has content and the range
 * is not reversed.
 */
#include "app/browser/dlg_search_file.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <cstring>

#include "app/browser/folder_io_names.h"
#include "app/playback/device_text.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/ui_text.h"
#include "platform/core/dir_listing.h"

namespace {

constexpr int kTextDrive = 11100;
constexpr int kTextDayFolder = 11101;
constexpr int kTextStart = 11102;
constexpr int kTextEnd = 11103;
constexpr int kTextTitle = 11104;
constexpr int kTextNoRecordings = 11108;
constexpr int kTextBadRange = 11092;
constexpr int kTextAlarmTypes = 10017;
constexpr int kTextAlarmType = 10018;
constexpr int kTextAllInputs = 10019;
constexpr int kTextOk = 10001;
constexpr int kTextCancel = 10003;

constexpr char kDayFolderPattern[] = "****-**-**";

// The parent owns the label, so callers can ignore the returned pointer.
QLabel* AddLabel(QWidget* parent, int textId, const QRect& rect) {
  auto* label = new QLabel(UiText(textId), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(rect);
  return label;
}

}  // namespace

// The initial range spans one day and holds until SetRange replaces it.
CDlgSearchFile::CDlgSearchFile(QWidget* parent)
    : QDialog(parent),
      drive_combo_(new QComboBox(this)),
      day_combo_(new QComboBox(this)),
      start_edit_(new QTimeEdit(this)),
      end_edit_(new QTimeEdit(this)),
      input_list_(new CListCtrl(this)),
      ok_(new QPushButton(this)),
      cancel_(new QPushButton(this)),
      end_(QDate(2011, 3, 26), QTime(23, 59, 59)),
      start_(QDate(2011, 3, 26), QTime(0, 0, 1)) {
  setFixedSize(DialogSize(252, 294));
  for (int i = 0; i < kInputs; ++i) names_[i] = QString("I/O_%1").arg(i + 1);
  // The default hook reads plugin_ when it is called, so a plugin name set after construction
  // still counts.
  readIoNames = [this](const std::string& folder, IONameBlock& names) {
    ReadFolderIoNames(plugin_, folder, names);
  };
  CreateControls();
}

void CDlgSearchFile::CreateControls() {
  AddLabel(this, kTextDrive, DialogRect(39, 19, 58, 8));
  drive_combo_->setGeometry(DialogRect(109, 15, 112, 12));
  AddLabel(this, kTextDayFolder, DialogRect(39, 39, 58, 8));
  day_combo_->setGeometry(DialogRect(109, 36, 111, 12));
  AddLabel(this, kTextStart, DialogRect(39, 59, 58, 8));
  start_edit_->setGeometry(DialogRect(109, 55, 111, 13));
  AddLabel(this, kTextEnd, DialogRect(39, 79, 58, 8));
  end_edit_->setGeometry(DialogRect(109, 75, 112, 13));
  AddLabel(this, kTextAlarmTypes, DialogRect(14, 97, 86, 11));
  input_list_->setGeometry(DialogRect(109, 95, 110, 166));
  ok_->setGeometry(DialogRect(127, 273, 50, 14));
  cancel_->setGeometry(DialogRect(183, 273, 50, 14));
  for (QTimeEdit* edit : {start_edit_, end_edit_}) edit->setDisplayFormat("HH:mm:ss");
  ok_->setText(UiText(kTextOk));
  ok_->setDefault(true);
  cancel_->setText(UiText(kTextCancel));
  connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  // activated comes only from the user's choice, not from filling a combo in code. That is why
  // InitDialog and this handler call the next steps themselves. Folders come before names, since
  // the names are read from the selected folder.
  connect(drive_combo_, &QComboBox::activated, this, [this] {
    FillDayFolders();
    ReadInputNames();
  });
  connect(day_combo_, &QComboBox::activated, this, [this] { ReadInputNames(); });
  // itemChanged also fires for changes made by code, such as new texts and checks;
  // updating_checks_ tells those apart from a click.
  connect(input_list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    OnInputChanged(input_list_->indexOfTopLevelItem(item));
  });
}

// Both arrays must hold kInputs entries, and a check value of 1 means ticked. The rows are built
// on the first show, so a later call does not add or tick any.
void CDlgSearchFile::SetChannels(const QString names[kInputs], const int checks[kInputs]) {
  for (int i = 0; i < kInputs; ++i) {
    names_[i] = names[i];
    selection_[i] = checks[i];
  }
  input_count_ = kInputs;
}

// The edits show only the times; the dates stay in the members and take part in the comparison in
// OnOK.
void CDlgSearchFile::SetRange(const QDateTime& start, const QDateTime& end) {
  start_ = start;
  end_ = end;
}

// Cut to leave a final zero; null clears the name.
void CDlgSearchFile::SetPluginName(const char* name) {
  std::memset(plugin_, 0, sizeof plugin_);
  if (name) std::memcpy(plugin_, name, strnlen(name, sizeof plugin_ - 1));
}

void CDlgSearchFile::showEvent(QShowEvent* e) {
  // Showing the dialog again keeps the user's choices and does not insert the drives and rows a
  // second time.
  if (!initialised_) InitDialog();
  QDialog::showEvent(e);
}

void CDlgSearchFile::InitDialog() {
  initialised_ = true;
  setWindowTitle(UiText(kTextTitle));
  start_edit_->setTime(start_.time());
  end_edit_->setTime(end_.time());
  // The order matters: day folders need a selected drive, and ReadInputNames writes into rows that
  // FillInputList has inserted.
  FillDrives();
  FillDayFolders();
  FillInputList();
  ReadInputNames();
}

void CDlgSearchFile::FillDrives() {
  for (const platform::Drive& drive : listDrives()) {
    if (!drive.optical) drive_combo_->addItem(QString::fromStdString(drive.path));
  }
  // Selects the last drive listed. With no drives the index is -1, which is no selection.
  if (drive_text_.isEmpty()) drive_combo_->setCurrentIndex(drive_combo_->count() - 1);
}

// Falls back to the remembered text when the combo has no selection, so the result can be empty.
std::string CDlgSearchFile::SelectedDrive() const {
  const QString drive =
      drive_combo_->currentIndex() >= 0 ? drive_combo_->currentText() : drive_text_;
  return drive.trimmed().toStdString();
}

void CDlgSearchFile::FillDayFolders() {
  day_combo_->clear();
  std::string drive = SelectedDrive();
  if (drive.empty()) return;
  if (drive.back() != '/') drive += '/';
  std::vector<platform::DirEntry> entries;
  // The result is not checked: a folder that yields no entries just leaves the day combo empty,
  // with index -1.
  platform::ListFolder(drive, kDayFolderPattern, entries);
  for (const platform::DirEntry& entry : entries) {
    if (entry.isDirectory) day_combo_->addItem(QString::fromStdString(entry.name));
  }
  day_combo_->setCurrentIndex(day_combo_->count() > 0 ? 0 : -1);
}

// Adds one row more than there are inputs: with 3 inputs, rows 0 to 2 are the inputs and row 3
// stands for all of them. That row starts ticked only if no input is unticked.
void CDlgSearchFile::FillInputList() {
  input_list_->SetExtendedStyle(LVS_EX_CHECKBOXES);
  input_list_->InsertColumn(0, UiText(kTextAlarmType), CListCtrl::kCenter,
                            input_list_->width() - 5);
  // Without this flag each SetCheck would reach OnInputChanged, and the half-built list would
  // start changing its own ticks.
  updating_checks_ = true;
  bool all = true;
  for (int i = 0; i < input_count_; ++i) {
    input_list_->InsertItem(i, names_[i]);
    input_list_->SetCheck(i, selection_[i] == 1);
    all = all && selection_[i] == 1;
  }
  input_list_->InsertItem(input_count_, UiText(kTextAllInputs));
  input_list_->SetCheck(input_count_, all);
  updating_checks_ = false;
}

// Gives the full path of the day folder, or an empty string unless both a drive and a day are
// known.
std::string CDlgSearchFile::GetChosenFolder() const {
  std::string drive = SelectedDrive();
  const QString day = day_combo_->currentIndex() >= 0 ? day_combo_->currentText() : day_text_;
  if (drive.empty() || day.isEmpty()) return {};
  // The search resumes at the same position, so longer runs of slashes shrink too: "/mnt///disk"
  // becomes "/mnt//disk" and then "/mnt/disk".
  for (size_t at = drive.find("//"); at != std::string::npos; at = drive.find("//", at))
    drive.replace(at, 2, "/");
  if (drive.back() != '/') drive += '/';
  return drive + day.toStdString();
}

void CDlgSearchFile::ReadInputNames() {
  // Starts zeroed, so the block has defined content even when there is no folder or no hook to
  // fill it.
  IONameBlock names{};
  const std::string folder = GetChosenFolder();
  if (!folder.empty() && readIoNames) readIoNames(folder, names);
  updating_checks_ = true;
  // Inputs beyond kMaxInputNames have no entry in the block and keep their text. An empty name is
  // replaced by the numbered one, counted from 1: row 2 shows I/O_3.
  for (int i = 0; i < input_count_ && i < kMaxInputNames; ++i) {
    const std::string name = DeviceFieldText(names.names[i]);
    input_list_->SetItemText(
        i, 0, name.empty() ? QString("I/O_%1").arg(i + 1) : QString::fromStdString(name));
  }
  updating_checks_ = false;
}

// The row after the inputs passes its tick on to all of them, and unticking one input unticks that
// row. The flag keeps the ticks set here from calling this handler again.
void CDlgSearchFile::OnInputChanged(int row) {
  if (updating_checks_ || row < 0) return;
  updating_checks_ = true;
  const bool checked = input_list_->GetCheck(row);
  if (row == input_count_) {
    for (int i = 0; i < input_count_; ++i) input_list_->SetCheck(i, checked);
  } else if (!checked) {
    input_list_->SetCheck(input_count_, false);
  }
  updating_checks_ = false;
}

// The drive must not be empty, because its last character is read; OnOK tests that first. Any
// entry counts, a folder as well as a file.
bool CDlgSearchFile::DriveHoldsFiles(const std::string& drive) const {
  std::vector<platform::DirEntry> entries;
  return platform::ListFolder(drive.back() == '/' ? drive : drive + '/', "*", entries) &&
         !entries.empty();
}

void CDlgSearchFile::OnOK() {
  // Drive, day and times are stored before the checks, so they are kept even when the dialog
  // refuses to close. The input selection is stored only on success.
  drive_text_ = drive_combo_->currentText();
  day_text_ = day_combo_->currentText();
  start_.setTime(start_edit_->time());
  end_.setTime(end_edit_->time());
  const std::string drive = SelectedDrive();
  if (drive.empty() || !DriveHoldsFiles(drive)) {
    AfxMessageBox(kTextNoRecordings);
    return;
  }
  // Compares dates and times together, and equal ends are accepted. On a single date, 10:00 to
  // 09:00 is refused.
  if (end_ < start_) {
    AfxMessageBox(kTextBadRange);
    return;
  }
  // Stops before the row for all inputs, which has no place in selection_.
  for (int i = 0; i < input_count_; ++i) selection_[i] = input_list_->GetCheck(i) ? 1 : 0;
  accept();
}
