/*
 * Lets the user pick files, sound and a time range of one recorded group and converts them into a
 * single output file. LoadGroup copies the record and fills the controls; OnStart checks the
 * choices, then OpenConversion and StartConversion prepare and start the engine, and the controls
 * switch only when both succeed. Reports return through ConvertCallback, which moves them to the
 * GUI thread and drops those of earlier runs. The end report, the start button and reject all
 * finish a run through Stop.
 */
#include "app/export/dlg_convert.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimeEdit>
#include <cmath>
#include <cstdio>

#include "app/core/file_group.h"
#include "app/core/shell_utility.h"
#include "app/export/box_controls.h"
#include "app/export/convert_support.h"
#include "app/export/export_messages.h"
#include "app/export/finish_sound.h"
#include "app/export/output_name.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"

namespace {

constexpr int kTextChannel = 10004;
constexpr int kTextStart = 11059;
constexpr int kTextStop = 11060;
constexpr int kTextNoFile = 11088;
constexpr int kTextBadRange = 11092;
constexpr int kTextOpenFailed = 11081;
constexpr int kTextStopped = 11094;
constexpr int kTextFinished = 11082;
constexpr int kTextAskStop = 11084;
constexpr int kTitleHeight = 30;

// Channels are numbered from 0 in the records and shown from 1.
QString ChannelText(int channel) { return UiText(kTextChannel) + QString(" %1").arg(channel + 1); }

QTime TimeOf(int64_t seconds) {
  const SYSTEMTIME t = TimeToSystemTime(seconds);
  return QTime(t.wHour, t.wMinute, t.wSecond);
}

// The picker's time on the group's first day, or on the next when that
// lies before the group's start (a group across midnight).
int64_t PickedTime(const QTimeEdit* picker, int64_t fileStart) {
  SYSTEMTIME day = TimeToSystemTime(fileStart);
  const QTime time = picker->time();
  day.wHour = static_cast<uint16_t>(time.hour());
  day.wMinute = static_cast<uint16_t>(time.minute());
  day.wSecond = static_cast<uint16_t>(time.second());
  const int64_t picked = SystemTimeToTime(day);
  // For a group starting at 23:50:00, a picked 00:10:00 lies before the start on the first day and
  // so moves to the next.
  return picked < fileStart ? SystemTimeToTime(SystemTimeAddSeconds(day, 86400)) : picked;
}

}  // namespace

CDlgConvert::CDlgConvert(QWidget* parent)
    : CDlgPopupBase(parent),
      list_(new CListCtrl(this)),
      progress_(new QProgressBar(this)),
      startPicker_(new QTimeEdit(this)),
      endPicker_(new QTimeEdit(this)),
      audio_(new QComboBox(this)),
      mp4_(new QRadioButton(UiText(11186), this)),
      avi_(new QRadioButton(UiText(11090), this)),
      folderEdit_(new QLineEdit(this)),
      targetEdit_(new QLineEdit(this)),
      fileTimeEdit_(new QLineEdit(this)),
      openFolder_(MakeBoxButton(this, 11058)),
      start_(MakeBoxButton(this, kTextStart)),
      openTarget_(MakeBoxButton(this, 11058)),
      changeFolder_(MakeBoxButton(this, 11057)),
      guard_(this) {
  // OnSizeContent places these labels by position, so the order of the ids must match the indexes
  // used there.
  for (const int id : {11051, 11054, 11055, 11061, 11086, 11089, 11091, 11093})
    labels_.push_back(MakeBoxLabel(this, id));
  for (QLineEdit* edit : {folderEdit_, targetEdit_, fileTimeEdit_}) edit->setReadOnly(true);
  for (QTimeEdit* picker : {startPicker_, endPicker_}) picker->setDisplayFormat("HH:mm:ss");
  mp4_->setChecked(true);
  resize(DialogSize(343, 308));
  connect(start_, &CCxTextButton::clicked, this, [this] { OnStart(); });
  connect(changeFolder_, &CCxTextButton::clicked, this,
          [this] { ChangeOutputFolder(this, folderEdit_); });
  connect(openFolder_, &CCxTextButton::clicked, this, [] { OpenFolder(GetOutputFolder()); });
  connect(openTarget_, &CCxTextButton::clicked, this, [this] {
    if (!targetEdit_->text().isEmpty()) OpenFolderOf(targetEdit_->text().toStdString());
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { OpenFolderOf(item->text(2).toStdString()); });
  // The tree also raises itemChanged when a text changes, not just a check box, so OnItemChanged
  // works out its result from all rows each time and bears extra calls.
  connect(list_, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item) { OnItemChanged(list_->indexOfTopLevelItem(item)); });
}

CDlgConvert::~CDlgConvert() {
  // The guard closes first so that a report still on its way cannot reach a box being destroyed.
  // The engine then stops while context_, which its callback points to, still exists.
  guard_.Close();
  convertor_.StopConvert();
  convertor_.CloseConvert();
}

int CDlgConvert::OnCreateContent() {
  setWindowTitle(UiText(11004));
  list_->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  list_->InsertColumn(0, UiText(kTextChannel), CListCtrl::kLeft, 60);
  list_->InsertColumn(1, UiText(10023), CListCtrl::kLeft, 80);
  list_->InsertColumn(2, UiText(11087), CListCtrl::kLeft, 360);
  folderEdit_->setText(QString::fromStdString(GetOutputFolder()));
  progress_->setRange(0, 100);
  return 0;
}

void CDlgConvert::OnSizeContent(int, int) {
  auto place = [](QWidget* w, int x, int y, int cx, int cy) {
    QRect r = DialogRect(x, y, cx, cy);
    // The shift comes after the conversion from dialog units, so the coordinates below start under
    // the title strip.
    r.translate(0, kTitleHeight);
    w->setGeometry(r);
  };
  // Labels: file list, output folder, progress, time range, file time,
  // target file, audio, "to".
  place(labels_[0], 8, 4, 120, 10);
  place(list_, 8, 16, 327, 96);
  place(labels_[4], 8, 120, 60, 10);
  place(fileTimeEdit_, 70, 118, 265, 13);
  place(labels_[3], 8, 140, 60, 10);
  place(startPicker_, 70, 138, 60, 13);
  place(labels_[7], 136, 140, 14, 10);
  place(endPicker_, 152, 138, 60, 13);
  place(labels_[6], 8, 160, 60, 10);
  place(audio_, 70, 158, 60, 13);
  place(mp4_, 152, 159, 50, 11);
  place(avi_, 206, 159, 50, 11);
  place(labels_[1], 8, 182, 60, 10);
  place(folderEdit_, 70, 180, 129, 13);
  place(changeFolder_, 203, 179, 64, 15);
  place(openFolder_, 271, 179, 64, 15);
  place(labels_[5], 8, 202, 60, 10);
  place(targetEdit_, 70, 200, 197, 13);
  place(openTarget_, 271, 199, 64, 15);
  place(labels_[2], 8, 222, 60, 10);
  place(progress_, 70, 220, 265, 13);
  place(start_, 271, 242, 64, 16);
}

void CDlgConvert::ShowForGroup(const ChannelSetRecord& record, const char* pluginName) {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  // During a run the box is only brought to the front; it keeps the group and plugin name it is
  // working with.
  if (IsConverting()) return;
  SetPluginName(pluginName);
  LoadGroup(record);
}

void CDlgConvert::SetPluginName(const char* pluginName) {
  // Reads at most 48 characters, so a name that fills its field without a terminator is cut there.
  // Null gives an empty name, which OpenConversion passes on as null.
  plugin_ = pluginName ? std::string(pluginName, strnlen(pluginName, 48)) : std::string();
}

void CDlgConvert::LoadGroup(const ChannelSetRecord& record) {
  if (IsConverting()) return;
  // Mutes OnItemChanged while the rows are built. Otherwise checking a row would add its channel
  // to the sound list there and addItem would add it a second time.
  loading_ = true;
  record_ = record;
  list_->DeleteAllItems();
  audio_->clear();
  // Bounds the loop whatever count the record holds.
  const int count = std::clamp(record.count, 0, kMaxSetMembers);
  for (int i = 0; i < count; ++i) {
    const int channel = record.channels[i];
    const int row = list_->InsertItem(i, QString(" %1").arg(channel + 1));
    // The length is capped at MAX_PATH because a path may fill its array without a terminator.
    list_->SetItemText(row, 2,
                       QString::fromUtf8(record.paths[i], strnlen(record.paths[i], MAX_PATH)));
    list_->SetCheck(row, true);
    audio_->addItem(ChannelText(channel), channel);
  }
  audio_->setCurrentIndex(0);
  fileStart_ = SystemTimeToTime(record.start);
  // fileStart_ and fileEnd_ are the limits that ReadRange later holds the pickers to.
  fileEnd_ = fileStart_ + WholeSeconds(record.durationMs);
  fileTimeEdit_->setText(
      QString::fromStdString(SpanText(record.start, TimeToSystemTime(fileEnd_))));
  startPicker_->setTime(TimeOf(fileStart_));
  endPicker_->setTime(TimeOf(fileEnd_));
  progress_->setValue(0);
  UpdateFileType(CheckedCount());
  loading_ = false;
}

int CDlgConvert::CheckedCount() const {
  int n = 0;
  for (int row = 0; row < list_->GetItemCount(); ++row) n += list_->GetCheck(row);
  return n;
}

void CDlgConvert::UpdateFileType(int checkedCount) {
  // Only a single file can keep its own pictures; a mosaic is always MP4.
  if (checkedCount == 1)
    mp4_->setEnabled(true);
  else
    mp4_->setChecked(true);
}

void CDlgConvert::OnItemChanged(int) {
  if (loading_) return;
  int checked = 0;
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    // The row number doubles as the index into the record, as LoadGroup inserts the rows in that
    // order.
    const int channel = row < record_.count ? record_.channels[row] : 0;
    if (list_->GetCheck(row)) {
      AddAudioChoice(channel);
      ++checked;
    } else {
      RemoveAudioChoice(channel);
    }
  }
  // SelectedFiles takes "no current entry" as no sound channel, so an entry is selected whenever
  // there is one.
  if (audio_->currentIndex() < 0 && audio_->count() > 0) audio_->setCurrentIndex(0);
  UpdateFileType(checked);
}

// Keeps the entries in ascending channel order and adds none twice: with 0, 2 and 5 present,
// channel 3 goes in at index 2, before 5.
void CDlgConvert::AddAudioChoice(int channel) {
  int at = 0;
  for (; at < audio_->count(); ++at) {
    const int entry = audio_->itemData(at).toInt();
    if (entry == channel) return;
    if (entry > channel) break;
  }
  audio_->insertItem(at, ChannelText(channel), channel);
}

void CDlgConvert::RemoveAudioChoice(int channel) {
  for (int at = 0; at < audio_->count(); ++at) {
    const int entry = audio_->itemData(at).toInt();
    // Relies on the ascending order: past a greater channel the wanted one cannot follow.
    if (entry > channel) return;
    if (entry == channel) {
      audio_->removeItem(at);
      return;
    }
  }
}

// Collects the checked rows into paths, channels and rows, which run in parallel. audioIndex
// counts among the checked files, not the rows: with channels 1, 4 and 6, the first unchecked and
// sound from 6, it is 1.
CDlgConvert::Selection CDlgConvert::SelectedFiles() const {
  Selection files;
  const int audio = audio_->currentIndex() >= 0 ? audio_->currentData().toInt() : -1;
  for (int row = 0; row < list_->GetItemCount() && row < record_.count; ++row) {
    if (!list_->GetCheck(row)) continue;
    // The size before the push is the position this file is about to take.
    if (record_.channels[row] == audio) files.audioIndex = static_cast<int>(files.paths.size());
    files.paths.push_back(list_->GetItemText(row, 2).toStdString());
    files.channels.push_back(record_.channels[row]);
    files.rows.push_back(row);
  }
  return files;
}

bool CDlgConvert::ReadRange(int64_t& start, int64_t& end) const {
  start = PickedTime(startPicker_, fileStart_);
  end = PickedTime(endPicker_, fileStart_);
  // Equal times pass and give a length of 0. In a group from 10:00:00 to 10:30:00 a picked start
  // of 09:59:59 moves to the next day and so fails here.
  return start <= end && start >= fileStart_ && end <= fileEnd_;
}

void CDlgConvert::OnStart() {
  // The same button starts and stops, so a click during a run ends it and checks nothing.
  if (IsConverting()) {
    Stop();
    return;
  }
  const Selection files = SelectedFiles();
  if (files.paths.empty()) {
    AfxMessageBox(kTextNoFile);
    list_->setFocus();
    return;
  }
  int64_t rangeStart = 0, rangeEnd = 0;
  if (!ReadRange(rangeStart, rangeEnd)) {
    AfxMessageBox(kTextBadRange);
    startPicker_->setFocus();
    return;
  }
  if (!OpenConversion(files)) return;
  if (!StartConversion(files, rangeStart, rangeEnd)) return;
  // Reached only with a running engine; each failure above has already shown its message or was
  // the user's own cancel.
  SetConverting(true);
}

bool CDlgConvert::OpenConversion(const Selection& files) {
  const size_t n = files.paths.size();
  std::vector<int> widths(n, 0), heights(n, 0);
  // Several files get coding 1 from ConvertCodec whatever the radio buttons say.
  const int result = convertor_.OpenConvert(
      plugin_.empty() ? nullptr : plugin_.c_str(), files.paths, files.channels,
      ConvertCodec(n, mp4_->isChecked()), files.audioIndex, widths, heights);
  if (result == 0) ApplyConvertColour(convertor_, files.channels);
  // Runs after a failure too; a file whose size was not filled in then reads "0 X 0".
  for (size_t i = 0; i < n; ++i)
    list_->SetItemText(files.rows[i], 1, QString("%1 X %2").arg(widths[i]).arg(heights[i]));
  // 2: the user cancelled the password prompt, which says enough.
  if (result != 0 && result != 2) AfxMessageBox(kTextOpenFailed);
  return result == 0;
}

bool CDlgConvert::StartConversion(const Selection& files, int64_t rangeStart, int64_t rangeEnd) {
  // Both values are whole seconds, the offset counted from the start of the group;
  // OnConvertProgress uses them again for the percentage.
  startOffset_ = static_cast<int>(rangeStart - fileStart_);
  length_ = static_cast<int>(rangeEnd - rangeStart);
  std::string stem = OutputStem(files.paths.front());
  // The stem is adjusted only when the range begins later than the group.
  if (startOffset_ > 0) stem = ShiftStemTime(stem, record_.start, TimeToSystemTime(rangeStart));
  const std::string path = CreateOutputFile(GetOutputFolder(), stem, kConvertExtension);
  context_ =
      std::make_unique<ProgressContext>(ProgressContext{guard_.Handle(), this, ++generation_});
  // The callback is set before StartConvert so that the first report already finds its context.
  convertor_.SetConvertCallback(context_.get(), &CDlgConvert::ConvertCallback);
  if (path.empty() ||
      !convertor_.StartConvert(path, startOffset_ * 1000, (startOffset_ + length_) * 1000,
                               ConvertFrameGap())) {
    convertor_.CloseConvert();
    // Removes the output file that a failed start would otherwise leave behind.
    if (!path.empty()) std::remove(path.c_str());
    AfxMessageBox(kTextOpenFailed);
    return false;
  }
  targetEdit_->setText(QString::fromStdString(path));
  return true;
}

void CDlgConvert::ConvertCallback(int kind, int value, void* user) {
  const auto* context = static_cast<const ProgressContext*>(user);
  // Box and generation are copied out because the call below may run after a later start has freed
  // the context.
  CDlgConvert* box = context->box;
  const int generation = context->generation;
  // Runs on the GUI thread, and only while the box is open.
  context->handle.Call([box, generation, kind, value] {
    // A late end report from a stopped run would otherwise stop the run that followed it.
    if (generation == box->generation_) box->OnConvertProgress(kind, value);
  });
}

bool CDlgConvert::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    const auto* message = static_cast<CWindowMessageEvent*>(e);
    // A posted message takes the same path as the callback, with the kind in wParam and the value
    // in lParam, but carries no generation.
    if (message->msg() == UM_CONVERT_PROGRESS) {
      OnConvertProgress(static_cast<int>(message->wParam()), static_cast<int>(message->lParam()));
      return true;
    }
  }
  return CDlgPopupBase::event(e);
}

void CDlgConvert::OnConvertProgress(int kind, int value) {
  // Once a run has been stopped, late reports change neither the bar nor raise a second message.
  if (!IsConverting()) return;
  if (kind == 1) {
    // Kind 1 reports the end of the run; a value of 1 means it was stopped, and other values count
    // as finished.
    const bool finished = value != 1;
    progress_->setValue(finished ? 100 : 0);
    // Stops before the message box, which is modal and keeps handling events, so the engine is
    // closed and the controls are back while it is open.
    Stop();
    if (finished) CFinishSound::Instance().Play(FinishSoundPath());
    AfxMessageBox(finished ? kTextFinished : kTextStopped);
    return;
  }
  // Equal start and end times are allowed, and the share below would divide by zero.
  if (length_ <= 0) {
    progress_->setValue(0);
    return;
  }
  // value is a position in milliseconds from the group's start: with offset 60 and length 30,
  // 75000 gives 15000 / 30000, or 50 percent. Positions outside the range are clamped to 0 or 100.
  const double share = (value - startOffset_ * 1000.0) / (length_ * 1000.0) * 100.0;
  progress_->setValue(static_cast<int>(std::clamp(std::trunc(share), 0.0, 100.0)));
}

void CDlgConvert::Stop() {
  convertor_.StopConvert();
  convertor_.CloseConvert();
  SetConverting(false);
  UpdateFileType(CheckedCount());
}

void CDlgConvert::SetConverting(bool on) {
  start_->SetText(UiText(on ? kTextStop : kTextStart));
  start_->update();
  // The start button stays enabled because it now stops the run. The list is not locked either;
  // the engine was given its files at the start, so later checks do not alter the run.
  for (QWidget* w :
       std::initializer_list<QWidget*>{changeFolder_, startPicker_, endPicker_, audio_, mp4_, avi_})
    w->setEnabled(!on);
}

QString CDlgConvert::TargetPath() const { return targetEdit_->text(); }

void CDlgConvert::reject() {
  if (IsConverting()) {
    if (AfxMessageBox(kTextAskStop, MB_OKCANCEL) != IDOK) return;
    Stop();
  }
  // The box is hidden, not destroyed, so ShowForGroup can bring it back.
  hide();
}

void CDlgConvert::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter is swallowed here so that the base class cannot act on it.
      return;
    case Qt::Key_Escape:
      // Escape hides the box without asking and without stopping: unlike reject, it lets a run go
      // on, and ShowForGroup shows that run again.
      hide();
      return;
    default:
      CDlgPopupBase::keyPressEvent(e);
  }
}
