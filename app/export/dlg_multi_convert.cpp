/*
 * Converts several recording groups in one run, each through its own CAVConvertor into its own
 * output file. The groups are added first; OnCreateContent then lists one row per channel file and
 * makes one conversion and one callback context per group. The start button reads the choices back
 * from the list's rows and starts every group with a checked file. Engine callbacks are carried to
 * the GUI thread, where they update the group's first row and count finished groups against
 * started ones. When the counts meet, everything is closed and one message tells the result.
 */
#include "app/export/dlg_multi_convert.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>

#include "app/core/shell_utility.h"
#include "app/export/box_controls.h"
#include "app/export/convert_support.h"
#include "app/export/export_messages.h"
#include "app/export/output_name.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/super_list.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextChannel = 10004;
constexpr int kTextStart = 11059;
constexpr int kTextStop = 11060;
constexpr int kTextStopped = 11094;
constexpr int kTextFinished = 11082;
constexpr int kTitleHeight = 30;
constexpr int kDay = 86400;

// The list's cell_edit_kind callback receives only a row and a column, so the static CellEditKind
// finds its box through this pointer.
CDlgMultiConvert* g_latestBox = nullptr;

int SecondOfDay(const SYSTEMTIME& t) { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; }

// Seconds from the group's start to the time of day in text, across
// midnight when the text is the smaller; -1 when it is no time.
int OffsetInGroup(const QString& text, const ChannelSetRecord& group) {
  SYSTEMTIME time{};
  // The fields are unsigned, so only the upper limits need a check.
  if (!ParseTimeOfDay(text.toStdString(), time) || time.wHour > 23 || time.wMinute > 59 ||
      time.wSecond > 59)
    return -1;
  // Adding a day before the remainder keeps the result between 0 and 86399. A group that starts at
  // 23:50:00 (85800) and the text 00:10:00 (600) give 600 - 85800 + 86400 = 1200 seconds.
  return (SecondOfDay(time) - SecondOfDay(group.start) + kDay) % kDay;
}

int DurationSeconds(const ChannelSetRecord& group) { return WholeSeconds(group.durationMs); }

QString GroupTime(const ChannelSetRecord& group, int offset) {
  return QString::fromStdString(TimeOfDayText(SystemTimeAddSeconds(group.start, offset)));
}

// The channel number at the end of an audio text ("CH 12" is 12), -1 when
// none.
int TrailingNumber(const QString& text) {
  // Walks back over the closing digits; with none, the remaining text is empty and toInt fails.
  int at = static_cast<int>(text.size());
  while (at > 0 && text[at - 1].isDigit()) --at;
  bool ok = false;
  const int number = text.mid(at).toInt(&ok);
  return ok ? number : -1;
}

QString PercentText(double percent) { return QString::number(percent, 'f', 2) + "%"; }

}  // namespace

CDlgMultiConvert::CDlgMultiConvert(QWidget* parent)
    : CDlgPopupBase(parent),
      list_(new CSuperList(this)),
      folderEdit_(new QLineEdit(this)),
      folderLabel_(MakeBoxLabel(this, 11054)),
      start_(MakeBoxButton(this, kTextStart)),
      cancel_(MakeBoxButton(this, 10002)),
      openFolder_(MakeBoxButton(this, 11058)),
      browse_(MakeBoxButton(this, 11057)),
      guard_(this) {
  g_latestBox = this;
  folderEdit_->setReadOnly(true);
  resize(DialogSize(491, 226));
  connect(start_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { reject(); });
  connect(openFolder_, &CCxTextButton::clicked, this, [] { OpenFolder(GetOutputFolder()); });
  connect(browse_, &CCxTextButton::clicked, this,
          [this] { ChangeOutputFolder(this, folderEdit_); });
}

CDlgMultiConvert::~CDlgMultiConvert() {
  // The guard closes first so that no callback enters the half-destroyed box. The conversions go
  // next, while the contexts their callbacks read still exist.
  guard_.Close();
  conversions_.clear();
  // A newer box may have taken the pointer over and must keep it.
  if (g_latestBox == this) g_latestBox = nullptr;
}

// Groups must be added before OnCreateContent, which builds rows and conversions from the map
// once. A key used twice replaces the earlier group.
void CDlgMultiConvert::AddGroup(int key, const ChannelSetRecord& record) { groups_[key] = record; }

void CDlgMultiConvert::SetPluginName(const char* pluginName) {
  // Reads at most 48 characters, so the name may lack a terminator within them. Null gives an
  // empty name, which StartGroup passes on as null.
  plugin_ = pluginName ? std::string(pluginName, strnlen(pluginName, 48)) : std::string();
}

int CDlgMultiConvert::OnCreateContent() {
  setWindowTitle(UiText(11004));
  list_->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  // The order of insertion gives the column numbers, so a change here must go with the column
  // constants used for SetItemText.
  const std::pair<int, int> columns[] = {
      {35060, 68}, {kTextChannel, 26}, {11087, 100}, {10156, 60}, {11086, 170},
      {35061, 80}, {35062, 80},        {11091, 70},  {11055, 50}, {11188, 60}};
  for (int i = 0; i < 10; ++i)
    list_->InsertColumn(i, UiText(columns[i].first), CListCtrl::kLeft, columns[i].second);
  list_->cell_edit_kind = &CDlgMultiConvert::CellEditKind;
  folderEdit_->setText(QString::fromStdString(GetOutputFolder()));
  FillList();
  // Made in the order of the map, because StartAll pairs group and conversion by position. Both
  // are held by pointer, so the addresses given to the engine stay valid while the vectors grow.
  for (const auto& entry : groups_) {
    conversions_.push_back(std::make_unique<CAVConvertor>());
    contexts_.push_back(std::make_unique<Context>(
        Context{guard_.Handle(), this, conversions_.back().get(), entry.first}));
  }
  return 0;
}

void CDlgMultiConvert::OnSizeContent(int, int) {
  // Positions are in dialog units; the shift by the title height is in pixels and comes after the
  // conversion.
  auto place = [](QWidget* w, int x, int y, int cx, int cy) {
    w->setGeometry(DialogRect(x, y, cx, cy).translated(0, kTitleHeight));
  };
  place(list_, 7, 4, 477, 150);
  place(folderLabel_, 7, 162, 62, 10);
  place(folderEdit_, 72, 160, 268, 13);
  place(browse_, 346, 159, 66, 15);
  place(openFolder_, 418, 159, 66, 15);
  place(start_, 346, 180, 66, 16);
  place(cancel_, 418, 180, 66, 16);
}

// The rows of a group are contiguous and in member order. StartAll and StartGroup rely on this
// when they step on from FirstRow.
void CDlgMultiConvert::FillList() {
  list_->DeleteAllItems();
  for (const auto& [key, group] : groups_) {
    const SYSTEMTIME end = SystemTimeAddSeconds(group.start, DurationSeconds(group));
    // The count comes with the record and indexes its fixed arrays, so it is limited first.
    const int count = std::clamp(group.count, 0, kMaxSetMembers);
    for (int j = 0; j < count; ++j) {
      const int row = list_->InsertItem(list_->GetItemCount(), QString("Group%1").arg(key + 1));
      // Packs group and member into one number: key 2, member 3 is 2003, read back with / 1000 and
      // % 1000. Members must therefore stay below 1000.
      list_->SetItemData(row, static_cast<quintptr>(key) * 1000 + j);
      list_->SetCheck(row, true);
      list_->SetItemText(row, kChannel, QString(" %1").arg(group.channels[j] + 1));
      list_->SetItemText(row, kFile,
                         QString::fromUtf8(group.paths[j], strnlen(group.paths[j], MAX_PATH)));
      list_->SetItemText(row, kDuration, QString::fromStdString(FormatHms(DurationSeconds(group))));
      list_->SetItemText(row, kFileTime, QString::fromStdString(SpanText(group.start, end)));
      list_->SetItemText(row, kStart, QString::fromStdString(TimeOfDayText(group.start)));
      list_->SetItemText(row, kEnd, QString::fromStdString(TimeOfDayText(end)));
      // Sound and format apply to the whole group, so only its first row holds them.
      if (j == 0) {
        list_->SetItemText(row, kAudio,
                           UiText(kTextChannel) + QString(" %1").arg(group.channels[0] + 1));
        list_->SetItemText(row, kFormat, "MP4");
      }
    }
  }
}

// Gives -1 for a group that has no rows, for example one with a count of 0.
int CDlgMultiConvert::FirstRow(int key) const {
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (static_cast<int>(list_->GetItemData(row) / 1000) == key) return row;
  return -1;
}

int CDlgMultiConvert::CellEditKind(int item, int subitem) {
  if (!g_latestBox || item < 0 || item >= g_latestBox->list_->GetItemCount())
    return CSuperList::kNone;
  // A remainder of 0 marks the group's first member, whose row holds the group's sound and format.
  const bool first = g_latestBox->list_->GetItemData(item) % 1000 == 0;
  if (subitem == kAudio && first) return CSuperList::kGroupChoice;
  if (subitem == kFormat && first) return CSuperList::kFormat;
  if (subitem == kStart || subitem == kEnd) return CSuperList::kTime;
  return CSuperList::kNone;
}

void CDlgMultiConvert::OnCellEdited(int row, int column, int how) {
  if (row < 0 || row >= list_->GetItemCount()) return;
  // A new sound or format needs no check; it only clears the progress left from an earlier run.
  if (how != CSuperList::kTime) {
    list_->SetItemText(row, kProgress, {});
    return;
  }
  const int key = static_cast<int>(list_->GetItemData(row) / 1000);
  const auto found = groups_.find(key);
  if (found == groups_.end() || (column != kStart && column != kEnd)) return;
  const ChannelSetRecord& group = found->second;
  const int duration = DurationSeconds(group);
  const int offset = OffsetInGroup(list_->GetItemText(row, column), group);
  // Each end is checked against the group and the other end, with the day
  // wrap, so a group across midnight takes edits too. A refused time puts
  // the group's own back; either way every row of the group shows the same.
  bool accepted;
  if (column == kStart) {
    const int end = OffsetInGroup(list_->GetItemText(row, kEnd), group);
    // With a group from 23:50:00 that lasts 1200 seconds and ends at 00:10:00, a start of 00:05:00
    // (offset 900) is accepted and 00:10:00 (1200) is refused. Text that is no time has offset -1
    // and is refused as well.
    accepted = offset >= 0 && offset < (end < 0 ? duration : std::min(duration, end));
  } else {
    const int start = std::max(OffsetInGroup(list_->GetItemText(row, kStart), group), 0);
    accepted = offset > start && offset <= duration;
  }
  const QString text = accepted ? list_->GetItemText(row, column)
                                : GroupTime(group, column == kStart ? 0 : duration);
  // StartGroup reads the times from the first row only, so an edit made in another row has to be
  // copied there.
  for (int other = 0; other < list_->GetItemCount(); ++other) {
    if (static_cast<int>(list_->GetItemData(other) / 1000) == key)
      list_->SetItemText(other, column, text);
  }
  if (accepted) list_->SetItemText(row, kProgress, {});
}

void CDlgMultiConvert::OnOK() {
  if (running_)
    StopAll();
  else
    StartAll();
}

void CDlgMultiConvert::StartAll() {
  SetRunning(true);
  finished_ = 0;
  started_ = 0;
  stopped_ = false;
  outputs_.clear();
  // Holds FinishIfDone back during the loop. Otherwise a first group that fails to start would
  // make finished_ and started_ both 1 and end the run before the other groups begin.
  starting_ = true;
  size_t index = 0;
  for (const auto& [key, group] : groups_) {
    // Advanced before any skip, so that a group left out does not shift the later groups onto the
    // wrong conversion.
    const size_t i = index++;
    if (i >= conversions_.size()) break;
    const int first = FirstRow(key);
    bool any = false;
    for (int row = first; row >= 0 && row < list_->GetItemCount() &&
                          static_cast<int>(list_->GetItemData(row) / 1000) == key;
         ++row)
      any = any || list_->GetCheck(row);
    // A group whose files are all unchecked is left out.
    if (!any) continue;
    // Counted before the attempt, because a failed start is also counted as finished by EndGroup.
    ++started_;
    list_->SetItemText(first, kProgress, "0%");
    if (!StartGroup(key, group, *conversions_[i], *contexts_[i])) {
      conversions_[i]->CloseConvert();
      list_->SetItemText(first, kProgress, {});
      EndGroup(true);
    }
  }
  starting_ = false;
  // With nothing checked the controls come back without a message. Otherwise this call ends a run
  // in which every start failed; if groups are still converting, it returns and their callbacks
  // finish the run.
  if (started_ == 0)
    StopAll();
  else
    FinishIfDone();
}

// Needs at least one checked file, which StartAll makes sure of, because the output name comes
// from the first path.
bool CDlgMultiConvert::StartGroup(int key, const ChannelSetRecord& group, CAVConvertor& conversion,
                                  Context& context) {
  const int first = FirstRow(key);
  // The list shows channels from 1, the record counts from 0. Text without a number gives -2,
  // which matches no channel and leaves the first checked file as the sound source.
  const int audioChannel = TrailingNumber(list_->GetItemText(first, kAudio)) - 1;
  std::vector<std::string> paths;
  std::vector<int> channels;
  int audioIndex = 0;
  for (int j = 0; j < std::clamp(group.count, 0, kMaxSetMembers); ++j) {
    if (!list_->GetCheck(first + j)) continue;
    // The index counts checked files only: with channels 0, 1, 2, the first unchecked and sound on
    // channel 2, it is 1.
    if (group.channels[j] == audioChannel) audioIndex = static_cast<int>(paths.size());
    paths.emplace_back(group.paths[j], strnlen(group.paths[j], MAX_PATH));
    channels.push_back(group.channels[j]);
  }
  const int startOffset = std::max(OffsetInGroup(list_->GetItemText(first, kStart), group), 0);
  int endOffset = OffsetInGroup(list_->GetItemText(first, kEnd), group);
  // An unreadable end means the group's end, as an unreadable start means its beginning.
  if (endOffset < 0) endOffset = DurationSeconds(group);
  std::vector<int> widths(paths.size()), heights(paths.size());
  const bool mp4 = list_->GetItemText(first, kFormat) == "MP4";
  if (conversion.OpenConvert(plugin_.empty() ? nullptr : plugin_.c_str(), paths, channels,
                             ConvertCodec(paths.size(), mp4), audioIndex, widths, heights) != 0)
    return false;
  ApplyConvertColour(conversion, channels);
  conversion.SetConvertCallback(&context, &CDlgMultiConvert::ConvertCallback);
  // Created only after the conversion has opened, so a failed open leaves no file behind.
  const std::string path =
      CreateOutputFile(GetOutputFolder(), OutputStem(paths.front()), kConvertExtension);
  if (path.empty()) return false;
  if (!conversion.StartConvert(path, startOffset * 1000, endOffset * 1000, ConvertFrameGap())) {
    // The file already exists at this point and would stay behind without content from a
    // conversion.
    std::remove(path.c_str());
    return false;
  }
  outputs_[key] = path;
  return true;
}

void CDlgMultiConvert::ConvertCallback(int kind, int value, void* user) {
  const auto* context = static_cast<const Context*>(user);
  const BatchConvertProgress progress{kind, value, context->conversion, context->key};
  // The box is only dereferenced inside the posted call, and the progress is captured by value.
  CDlgMultiConvert* box = context->box;
  // Runs on the GUI thread, and only while the box is open.
  context->handle.Call([box, progress] { box->OnBatchProgress(progress); });
}

bool CDlgMultiConvert::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    const auto* message = static_cast<CWindowMessageEvent*>(e);
    if (message->msg() == UM_BATCH_CONVERT_PROGRESS) {
      // The message carries ownership of the record, so it is freed here even when the conversion
      // is no longer known.
      std::unique_ptr<BatchConvertProgress> progress(
          reinterpret_cast<BatchConvertProgress*>(message->wParam()));
      if (progress) OnBatchProgress(*progress);
      return true;
    }
    if (message->msg() == UM_CELL_EDITED) {
      const int cell = static_cast<int>(message->wParam());
      // Row and column share one number: 12004 is row 12, column 4.
      OnCellEdited(cell / 1000, cell % 1000, static_cast<int>(message->lParam()));
      return true;
    }
  }
  return CDlgPopupBase::event(e);
}

void CDlgMultiConvert::OnBatchProgress(const BatchConvertProgress& progress) {
  // Drops reports that arrive after their conversion was closed, for example by a stop, so no
  // group is counted as finished twice. The pointer is compared with the box's own before it is
  // used.
  const bool known = std::any_of(conversions_.begin(), conversions_.end(), [&](const auto& c) {
    return c.get() == progress.conversion && c->IsOpen();
  });
  if (!known) return;
  const int first = FirstRow(progress.key);
  if (progress.kind == 1) {
    // Kind 1 ends the conversion: value 0 is success and value 1 failure.
    if (progress.value == 0 && first >= 0) list_->SetItemText(first, kProgress, "100%");
    progress.conversion->CloseConvert();
    EndGroup(progress.value == 1);
    return;
  }
  const auto group = groups_.find(progress.key);
  const double d = group == groups_.end() ? 1000.0 : DurationSeconds(group->second) * 1000.0;
  // The value is in milliseconds: 300000 in a group of 1200 seconds is 25.00%. A group with no
  // length shows 100% and avoids the division by zero.
  const double percent = d > 0 ? std::min(progress.value / d * 100.0, 100.0) : 100.0;
  if (first >= 0) list_->SetItemText(first, kProgress, PercentText(percent));
}

void CDlgMultiConvert::EndGroup(bool failed) {
  // One failed group is enough to make the closing message report a stop for the whole run.
  stopped_ = stopped_ || failed;
  ++finished_;
  FinishIfDone();
}

void CDlgMultiConvert::FinishIfDone() {
  if (starting_ || finished_ < started_) return;
  // Before the message box, which runs its own event loop: by then the conversions are closed and
  // the controls are usable again.
  StopAll();
  AfxMessageBox(stopped_ ? kTextStopped : kTextFinished);
}

// Also serves a stop by the user, which shows no message. It goes through all conversions,
// including those never opened in this run.
void CDlgMultiConvert::StopAll() {
  for (const auto& conversion : conversions_) {
    conversion->StopConvert();
    conversion->CloseConvert();
  }
  SetRunning(false);
}

void CDlgMultiConvert::SetRunning(bool on) {
  running_ = on;
  // The list is locked because its rows hold the run's settings and progress. The start button
  // stays enabled, as it now stops the run.
  for (QWidget* w : std::initializer_list<QWidget*>{folderEdit_, openFolder_, browse_, list_})
    w->setEnabled(!on);
  start_->SetText(UiText(on ? kTextStop : kTextStart));
  start_->update();
}

void CDlgMultiConvert::reject() {
  // Stops first, so that no conversion goes on behind a closed box.
  StopAll();
  done(IDCANCEL);
}

void CDlgMultiConvert::keyPressEvent(QKeyEvent* e) {
  // Enter ends here, so the base class cannot act on it.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  CDlgPopupBase::keyPressEvent(e);
}

int RunBatchConvert(QWidget* owner, const char* pluginName,
                    std::span<const FileGroupRecord> groups) {
  CDlgMultiConvert box(owner);
  box.SetPluginName(pluginName);
  // Keys count from 0 in the order given; the list shows them from 1, as Group1 for key 0.
  for (size_t i = 0; i < groups.size(); ++i) box.AddGroup(static_cast<int>(i), groups[i].set);
  return RunModal(box);
}
