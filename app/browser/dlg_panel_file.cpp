/*
 * Lays out the search criteria, channel bars and thumbnails, and relays between them and the main
 * window. The main window reads its search criteria from here and hands results back to the
 * calendar, type boxes and bar chart. Loading runs on a worker: thumbnails first, then bars, then
 * the groups are kept in loaded_ and a message is posted for the channel panel. Keeping the groups
 * lets the bars be loaded again when the type names change, without a new search.
 */
#include "app/browser/dlg_panel_file.h"

#include <QPainter>
#include <cstdio>

#include "app/browser/dlg_file_channel.h"
#include "app/browser/dlg_file_list.h"
#include "app/browser/dlg_file_search.h"
#include "app/browser/dlg_file_type.h"
#include "app/browser/dlg_preview.h"
#include "app/browser/file_page_messages.h"
#include "app/browser/wnd_calendar.h"
#include "app/playback/gps_text.h"
#include "app/playback/wnd_channel_record.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/shell_messages.h"
#include "app/ui/window_message.h"

namespace {

// Only the date is set. The time stays at midnight and wDayOfWeek stays 0 whatever the weekday, so
// callers can't rely on that field.
SYSTEMTIME ToSystemTime(const CalendarDay& day) {
  SYSTEMTIME time{};
  time.wYear = static_cast<uint16_t>(day.year);
  time.wMonth = static_cast<uint16_t>(day.month);
  time.wDay = static_cast<uint16_t>(day.day);
  return time;
}

}  // namespace

CDlgPanelFile::CDlgPanelFile(QWidget* parent)
    : QWidget(parent),
      preview_(new CDlgPreview(this)),
      criteria_(new CDlgFileType(this)),
      calendar_(new CWndCalendar(this)),
      file_search_(new CDlgFileSearch(this)),
      channels_(new CDlgFileChannel(this)),
      guard_(this) {
  calendar_->setObjectName(QString::number(kCalendarId));
  calendar_->setGeometry(0, 0, 0, 0);
  calendar_->hide();
  file_search_->hide();
}

// The guard has to close while the page is still whole, because calls made through its handle
// capture this and write loaded_.
CDlgPanelFile::~CDlgPanelFile() { guard_.Close(); }

CDlgFileList* CDlgPanelFile::FileList() const { return criteria_->FileList(); }

void CDlgPanelFile::SetTabButtons(QWidget* fileTab, QWidget* videoTab) {
  file_tab_ = fileTab;
  video_tab_ = videoTab;
  update();
}

// --- The main window's file-page half ------------------------------------------

void CDlgPanelFile::SetFileListGroups(const CGroupList& groups) {
  FileList()->SetFileGroups(groups);
  // A new list comes before every loading pass (which runs only once the
  // previous one stopped), so the bars start empty for it.
  channels_->Chart()->Clear();
}

void CDlgPanelFile::SetPreviewGroups(const CGroupList& groups, const char* pluginName) {
  preview_->SetFileGroups(groups, pluginName);
}

void CDlgPanelFile::UpdatePlayedMark(const CGroupList& marked, size_t index) {
  FileList()->UpdatePlayedMark(marked, static_cast<int>(index));
}

void CDlgPanelFile::EnableCriteria(bool on) { criteria_->EnableCriteria(on); }

// The pickers have no off switch here, so a range is always given. With all types chosen, codes
// holds the single value -1 rather than a list.
SearchCriteria CDlgPanelFile::GetCriteria() const {
  SearchCriteria criteria;
  criteria.codes = criteria_->GetSelectedAlarmTypes();
  criteria.hasRange = true;
  criteria_->GetTimeRange(criteria.start, criteria.end);
  return criteria;
}

std::string CDlgPanelFile::GetCriteriaFolder() const { return criteria_->GetFolderText(); }

SYSTEMTIME CDlgPanelFile::GetSelectedDay() const {
  return ToSystemTime(calendar_->GetSelectedDay());
}

void CDlgPanelFile::ShowSearchResults(const SearchResults& results) {
  criteria_->Calendar()->SetRecordDays(results.days, results.groups);
  // With no groups found the lanes stay as they are, while the calendar's record days are updated
  // either way.
  if (!results.groups.empty()) channels_->Chart()->SetupLanes(results.groups);
}

void CDlgPanelFile::ShowEventTypes(const SearchResults& results) {
  // The map keeps one text per code, the later one if a code repeats, and passes the codes on in
  // ascending order.
  std::map<int32_t, QString> texts;
  for (const auto& [code, name] : results.eventInputNames)
    texts[code] = QString::fromStdString(FormatEventTypeText(code, name));
  criteria_->SetAlarmTypesFromEvents(texts);
}

void CDlgPanelFile::LoadGroups(const CGroupList& groups, const std::function<bool()>& stopped) {
  preview_->GenerateThumbnails(stopped);
  // Thumbnails can take long, so a stop is looked for before the bars start. Leaving here keeps
  // the previous loaded_ and sends no message.
  if (stopped()) return;
  LoadBars(groups);
  const PostHandle page = guard_.Handle();
  // The page's own thread reads loaded_ in OnIoNamesChanged, so the worker goes through the handle
  // instead of assigning it. The lambda holds its own copy of the groups, and the call comes
  // before the message that announces them.
  page.Call([this, groups] { loaded_ = groups; });
  page.Post(UM_FILES_LOADED, 0, 0);
}

void CDlgPanelFile::LoadBars(const CGroupList& groups) {
  // The bars read the records in one piece for the time they load.
  std::vector<FileGroupRecord> records;
  records.reserve(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) records.push_back(groups[i]);
  channels_->Chart()->LoadGroups(records);
}

// --- Messages ------------------------------------------------------------------

bool CDlgPanelFile::event(QEvent* e) {
  // Other events must reach QWidget, or painting and resizing would stop working. The check also
  // makes the cast below valid.
  if (e->type() != CWindowMessageEvent::EventType()) return QWidget::event(e);
  const auto* m = static_cast<CWindowMessageEvent*>(e);
  switch (m->msg()) {
    case UM_FILES_LOADED:
      PostWindowMessage(channels_, UM_FILES_LOADED, 0, 0);
      break;
    case UM_IO_NAMES_CHANGED:
      OnIoNamesChanged();
      break;
    case UM_FILE_PAGE_COMMAND:
      OnPageCommand(m->wParam(), m->lParam());
      break;
    default:  // UM_CALENDAR_DAY: the main window reads the day itself
      break;
  }
  // Messages without a case count as handled too and don't go on to the base class.
  return true;
}

void CDlgPanelFile::OnIoNamesChanged() {
  PostWindowMessage(channels_, UM_IO_NAMES_CHANGED, 0, 0);
  PostWindowMessage(criteria_, UM_IO_NAMES_CHANGED, 0, 0);
  // Until a first load has finished there are no groups to draw again, but both panels are told
  // about the names all the same.
  if (!loaded_.empty()) {
    channels_->Chart()->Clear();
    LoadBars(loaded_);
  }
  // Posting to the page itself reuses the case in event(), so the channel panel hears of the
  // reload just as it does after a normal load, and after the names message posted to it above.
  PostWindowMessage(this, UM_FILES_LOADED, 0, 0);
}

// Only kPageShowView uses button. The folder and criteria commands go on to the top-level window,
// which does that work, and both criteria commands end in the same request there.
void CDlgPanelFile::OnPageCommand(uintptr_t command, intptr_t button) {
  switch (command) {
    case kPageShowView:
      // The list view that the hidden second button would show is not
      // made; it only takes the thumbnails away.
      preview_->setVisible(button == kViewPreviewButton);
      return;
    case kPageOpenTypedFolder:
      PostWindowMessage(window(), UM_FILE_PANEL_COMMAND, kPanelOpenTypedFolder, 0);
      return;
    case kPageApplyCriteria:
    case kPageApplyCriteriaToo:
      PostWindowMessage(window(), UM_FILE_PANEL_COMMAND, kPanelApplyCriteria, 0);
      return;
    default:
      return;
  }
}

// --- Layout and frame ----------------------------------------------------------

void CDlgPanelFile::Layout() {
  const int h = height();
  // The channel bars get room for nine lanes at 1280 x 720.
  const int q = static_cast<int>(h * 0.3);
  // The thumbnails take h - q, so rounding leaves no gap: a height of 601 gives 180 for the bars
  // and 421 below. At a width of 1280 the right side is 930 wide.
  const int right_width = width() - kCriteriaWidth;
  criteria_->setGeometry(0, 0, kCriteriaWidth, h);
  channels_->setGeometry(kCriteriaWidth, 0, right_width, q);
  preview_->setGeometry(kCriteriaWidth, q, right_width, h - q);
  update();
}

void CDlgPanelFile::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

// The tabs needn't be children of this page, so their position goes through global coordinates. A
// tab that was never set or has been destroyed gives a null rectangle, which paintEvent tests for.
QRect CDlgPanelFile::TabRect(QWidget* tab) const {
  if (!tab) return QRect();
  return QRect(mapFromGlobal(tab->mapToGlobal(QPoint(0, 0))), tab->size());
}

void CDlgPanelFile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const RECT r = ToRect(rect());
  DrawSmallArc(&painter, r.left + 4, r.bottom - 4, 180, 90);
  DrawSmallArc(&painter, r.right - 3, r.bottom - 6, 270, 90);
  painter.setPen(ToQColor(kFrameColor));
  const int y = r.top + 1;
  const QRect file_tab = TabRect(file_tab_);
  if (file_tab.isNull()) {
    painter.drawLine(r.left, y, r.right - 1, y);
  } else {
    // The top line leaves a gap under the file tab so that tab and page look joined. A tab at x
    // 100, 80 wide, ends the left part at 99 and starts the right part at 180.
    painter.drawLine(r.left, y, file_tab.x() - 1, y);
    painter.drawLine(file_tab.x() + file_tab.width(), y, r.right - 1, y);
  }
  const QRect video_tab = TabRect(video_tab_);
  if (video_tab.isNull()) return;
  // The strip covers the tab's lowest pixel row, then both end pixels are painted over in the
  // frame colour. A tab at x 200, 80 wide, gets frame pixels at 200 and 279.
  const int strip_y = video_tab.y() + video_tab.height() - 1;
  const int left = video_tab.x();
  const int right = video_tab.x() + video_tab.width();
  FillSolidRect(kTabStripColor, &painter, RECT{left, strip_y, right, strip_y + 1});
  FillSolidRect(kFrameColor, &painter, RECT{left, strip_y, left + 1, strip_y + 1});
  FillSolidRect(kFrameColor, &painter, RECT{right - 1, strip_y, right, strip_y + 1});
}

// --- Device changes --------------------------------------------------------------

std::string DeviceChangeEventText(uint32_t type) {
  // The numbers are the event types that Windows sends with WM_DEVICECHANGE. Each text brings its
  // own leading space and line end, so it can be written out unchanged.
  switch (type) {
    case 7:
      return " DBT_DEVNODES_CHANGED\n";
    case 23:
      return " DBT_QUERYCHANGECONFIG\n";
    case 24:
      return " DBT_CONFIGCHANGED\n";
    case 25:
      return " DBT_CONFIGCHANGECANCELED\n";
    case 0x8000:
      return " system detected a new device\n";
    case 0x8001:
      return " wants to remove, may fail\n";
    case 0x8002:
      return " removal aborted\n";
    case 0x8003:
      return " about to remove, still avail\n";
    case 0x8004:
      return " device is gone\n";
    case 0x8005:
      return " type specific event\n";
    case 0x8006:
      return " DBT_CUSTOMEVENT\n";
    case 0xFFFF:
      return " user-defined event\n";
    default:
      return std::string();
  }
}

// The data is only tested for null and never read. An unknown type with data writes nothing and
// still returns 1.
int DescribeDeviceChangeEvent(uint32_t type, const void* data) {
  if (!data) return 0;
  const std::string text = DeviceChangeEventText(type);
  if (!text.empty()) std::fputs(text.c_str(), stderr);
  return 1;
}
