/*
 * Shows the groups of a list as pictures, one page at a time, and keeps the pictures current from
 * passes that run on worker threads. SetFileGroups takes a new list and packs a private copy of it
 * into a job; GenerateThumbnails runs that job on the caller's thread, while ShowPage builds a
 * fresh one for the panel's own worker. Both go through RunPass, where a ticket lets the newest
 * pass displace older ones and a turn flag keeps two from working at once. Pictures return to the
 * GUI thread in OnThumbnail, which drops those of a replaced list and fills the cell if its page
 * is showing.
 */
#include "app/browser/dlg_preview.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>

#include "app/browser/wnd_preview.h"
#include "app/core/operate_log.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_img.h"
#include "platform/core/paths.h"

namespace {

constexpr int kPageBarHeight = 22;
constexpr int kSideMargin = 10;
constexpr int kButtonWidth = 26;
constexpr int kStaticWidth = 50;
constexpr int kStaticHeight = 18;
constexpr int kGridMode = 40;
// Columns times rows has to equal kCellsShown, by which FillCell and the page count divide the
// list.
constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr uintptr_t kPreviewOpen = 1002;

constexpr int kTextGo = 11177;
constexpr int kTextGroups = 11175;
constexpr int kTextPages = 11176;

// A null text stands for the translated caption kTextGo. The table and buttons_ share their index,
// so an entry added here needs room in buttons_ as well.
struct PageButton {
  int id;
  const char* text;
  int tip;
  int fromRight;  // x = client right - fromRight
};
// In the order of the panel's members.
constexpr PageButton kPageButtons[] = {
    {CDlgPreview::kButtonPrevious, "<", 11172, 168}, {CDlgPreview::kButtonNext, ">", 11173, 140},
    {CDlgPreview::kButtonLast, ">|", 11171, 112},    {CDlgPreview::kButtonGo, nullptr, 11174, 56},
    {CDlgPreview::kButtonFirst, "|<", 11170, 196},
};
// Fills the gap the table leaves between the last-page and go buttons. The bar advances in steps
// of 28 for controls 26 wide: in a panel 800 wide the x positions are 604, 632, 660, 688, 716 for
// this edit and 744.
constexpr int kEditFromRight = 84;

QString ThemeFile(const char* relative) {
  return QString::fromStdString(platform::ProgramFolder()) + "Theme/" + relative;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

CDlgPreview::CDlgPreview(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  CreateControls();
}

// The panel's own worker ends before the guard closes, and the files go last, when that worker can
// no longer hand over a picture. The empty list of kept paths means that every picture still held
// is deleted.
CDlgPreview::~CDlgPreview() {
  StopThumbnails();
  guard_.Close();
  DeletePictures({});
}

void CDlgPreview::CreateControls() {
  for (int i = 0; i < kCells; ++i) {
    // All kCells cells are created and given to the arranger, but just the first kCellsShown ever
    // receive a group.
    cells_[i] = new CWndPreview(i, this);
    cells_[i]->SetImage(ThemeFile("video_bk_small.bmp"));
    arrange_.AddWindow(cells_[i]);
  }
  for (size_t i = 0; i < std::size(kPageButtons); ++i) {
    const PageButton& spec = kPageButtons[i];
    auto* button = new CCxTextButton(this);
    button->setObjectName(QString::number(spec.id));
    button->SetText(spec.text ? QString(spec.text) : UiText(kTextGo));
    button->SetImages(ThemeFile("panel_file/btn_normal.jpg"),
                      ThemeFile("panel_file/btn_sel_small.jpg"));
    button->setToolTip(UiText(spec.tip));
    buttons_[i] = button;
  }
  connect(Button(kButtonFirst), &CCxButton::clicked, this, [this] { OnFirstPage(); });
  connect(Button(kButtonPrevious), &CCxButton::clicked, this, [this] { OnPreviousPage(); });
  connect(Button(kButtonNext), &CCxButton::clicked, this, [this] { OnNextPage(); });
  connect(Button(kButtonLast), &CCxButton::clicked, this, [this] { OnLastPage(); });
  connect(Button(kButtonGo), &CCxButton::clicked, this, [this] { OnGoPage(); });
  page_edit_ = new QLineEdit("1", this);
  // The validator keeps letters out, yet it lets 0 through and the edit can be left empty;
  // OnGoPage deals with both.
  page_edit_->setValidator(new QIntValidator(0, 999999, page_edit_));
  page_label_ = new QLabel(UiText(kTextPages), this);
  // Nothing is listed yet.
  page_count_label_ = new QLabel("0", this);
  group_label_ = new QLabel(UiText(kTextGroups), this);
  group_count_label_ = new QLabel("0", this);
}

// Finds the button through the table's index; an id that is not in the table gives null.
CCxTextButton* CDlgPreview::Button(int id) const {
  for (size_t i = 0; i < std::size(kPageButtons); ++i)
    if (kPageButtons[i].id == id) return buttons_[i];
  return nullptr;
}

void CDlgPreview::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int r = width();
  const int b = height();
  if (r <= 0 || b <= 0) return;
  // The grid stops where the page bar begins, so cells and buttons never overlap.
  arrange_.Arrange(RECT{kSideMargin, 0, r - kSideMargin, b - kPageBarHeight}, kGridMode, true,
                   kColumns, kRows);
  for (size_t i = 0; i < std::size(kPageButtons); ++i)
    buttons_[i]->setGeometry(r - kPageButtons[i].fromRight, b - kPageBarHeight, kButtonWidth,
                             kPageBarHeight);
  page_edit_->setGeometry(r - kEditFromRight, b - kPageBarHeight, kButtonWidth, kPageBarHeight);
  const int y = b - kStaticHeight;
  // From left to right the row reads group caption, group count, page caption, page count. Each is
  // 50 wide in steps of 52, and the last ends at r - 198, just short of the first-page button at r
  // - 196.
  page_count_label_->setGeometry(r - 248, y, kStaticWidth, kStaticHeight);
  page_label_->setGeometry(r - 300, y, kStaticWidth, kStaticHeight);
  group_count_label_->setGeometry(r - 352, y, kStaticWidth, kStaticHeight);
  group_label_->setGeometry(r - 404, y, kStaticWidth, kStaticHeight);
}

// --- The list -----------------------------------------------------------------

void CDlgPreview::SetFileGroups(CGroupList groups, const char* pluginName) {
  StopThumbnails();
  // The cells point into the list being replaced.
  ResetCells();
  std::vector<std::string> pictures;
  for (size_t i = 0; i < groups.size(); ++i) pictures.push_back(KnownPicture(groups[i]));
  // Has to run while pictures_ still holds the old list's paths and after the new ones are known.
  // Once the members are assigned the old paths are lost, and their files would stay on disk.
  DeletePictures(pictures);
  groups_ = std::move(groups);
  pictures_ = std::move(pictures);
  // A picture still on its way from a pass over the former list carries the former number, by
  // which OnThumbnail recognises and drops it.
  ++list_;
  // At most one byte less than the array is copied over zeros, so the name stays terminated even
  // when cut. A null name leaves it empty.
  std::memset(plugin_, 0, sizeof plugin_);
  if (pluginName) std::memcpy(plugin_, pluginName, strnlen(pluginName, sizeof plugin_ - 1));
  const int n = static_cast<int>(groups_.size());
  // Rounds up: 17 groups give (17 + 7) / 8 = 3 pages, 8 give 1, and an empty list gives 0, for
  // which ShowPage accepts no page.
  page_count_ = (n + kCellsShown - 1) / kCellsShown;
  page_ = 1;
  page_count_label_->setText(QString::number(page_count_));
  group_count_label_->setText(QString::number(n));
  page_edit_->setText(QString::number(page_));
  // The loading pass reads job_ from another thread, hence the lock. MakeJob copies the list,
  // pictures, plugin name and list number, so it comes after all of them are set.
  std::lock_guard<std::mutex> lock(job_mutex_);
  job_ = MakeJob();
}

// Pictures a pass made for the list being replaced; those the new list
// names itself stay.
void CDlgPreview::DeletePictures(const std::vector<std::string>& kept) {
  const std::set<std::string> keep(kept.begin(), kept.end());
  for (const std::string& path : pictures_)
    if (!path.empty() && !keep.count(path)) unlink(path.c_str());
}

std::string CDlgPreview::KnownPicture(const FileGroupRecord& group) const {
  const std::string own = ThumbnailPath(group);
  if (!own.empty() || !model_) return own;
  return model_->Thumbnail(group);
}

// The index -1 makes OnCell ignore a double click, and the null group drops the cell's pointer
// into groups_. If the default picture cannot be set, the image is cleared so that the previous
// group's picture does not remain.
void CDlgPreview::ResetCells() {
  const QString picture = ThemeFile("video_bk_small.bmp");
  for (int i = 0; i < kCellsShown; ++i) {
    if (!cells_[i]->SetImage(picture)) cells_[i]->GetImageWindow()->ClearImage();
    cells_[i]->SetGroupIndex(-1);
    cells_[i]->SetGroup(nullptr);
  }
}

std::shared_ptr<const ThumbnailJob> CDlgPreview::MakeJob() const {
  // The worker's own records, with the pictures the groups have.
  auto job = std::make_shared<ThumbnailJob>();
  for (size_t i = 0; i < groups_.size(); ++i) {
    FileGroupRecord& group = job->groups.emplace_back(groups_[i]);
    // pictures_ may know a newer path than the record, so the record's field is replaced. The copy
    // is cut to leave a final zero.
    std::memset(group.thumbnail, 0, sizeof group.thumbnail);
    std::memcpy(group.thumbnail, pictures_[i].data(),
                std::min(pictures_[i].size(), sizeof group.thumbnail - 1));
  }
  // Copies the whole array, so the job's pluginName must be no smaller than plugin_.
  std::memcpy(job->pluginName, plugin_, sizeof plugin_);
  job->list = list_;
  return job;
}

// --- Passes -------------------------------------------------------------------

void CDlgPreview::StopThumbnails() { worker_.Stop(); }

// Holding its own shared pointer keeps the job alive even if SetFileGroups replaces job_
// meanwhile. The begin is handed to the GUI thread before RunPass can post the matching end. With
// no list set yet the job is null and the pass merely ends.
void CDlgPreview::GenerateThumbnails(const std::function<bool()>& stopped) {
  std::shared_ptr<const ThumbnailJob> job;
  {
    std::lock_guard<std::mutex> lock(job_mutex_);
    job = job_;
  }
  guard_.Handle().Call([this] { BeginPass(); });
  RunPass(job, stopped);
}

void CDlgPreview::ShowPage(int page) {
  if (page < 1 || page > page_count_) return;
  page_ = page;
  ResetCells();
  // The previous page's pass is stopped first. Its end message may still be queued, which is why
  // passes are counted rather than flagged.
  StopThumbnails();
  BeginPass();
  const bool started =
      worker_.Start([this, job = MakeJob()](uintptr_t, const std::function<bool()>& stopped) {
        RunPass(job, stopped);
      });
  // A worker that did not start posts no end, so the count is taken back here; otherwise the page
  // buttons would stay disabled.
  if (!started) EndPass();
}

void CDlgPreview::RunPass(const std::shared_ptr<const ThumbnailJob>& job,
                          const std::function<bool()>& stopped) {
  // A newer pass stops this one; this one waits for the one before it.
  const uint64_t ticket = ++pass_ticket_;
  // Taking a ticket is what stops the others: if pass 5 is working and pass 6 begins, pass_ticket_
  // becomes 6 and this condition holds for pass 5 from then on.
  const auto superseded = [&] { return stopped() || pass_ticket_ != ticket; };
  const PostHandle handle = guard_.Handle();
  if (TakeTurn(superseded)) {
    if (job) {
      ::GenerateThumbnails(*job, superseded, [&](int index, const std::string& path, bool fresh) {
        const bool posted = handle.Call([this, list = job->list, index, path, fresh] {
          OnThumbnail(list, index, path, fresh);
        });
        // No one on the GUI side has learned of this file, so the pass that made it removes it. A
        // picture that existed before is left alone.
        if (!posted && fresh) unlink(path.c_str());
      });
    }
    EndTurn();
  }
  // Posted even when the turn was never taken or there was no job, because each BeginPass needs
  // its EndPass.
  handle.Post(UM_THUMBNAILS_DONE, 0, 0);
}

// A stop request or a newer ticket does not signal the condition variable, so the wait wakes every
// 10 ms to ask. The check after the loop covers a stop that arrives just as the turn becomes free;
// the turn must then stay free for the next pass.
bool CDlgPreview::TakeTurn(const std::function<bool()>& stopped) {
  std::unique_lock<std::mutex> lock(turn_mutex_);
  while (turn_taken_) {
    if (stopped()) return false;
    turn_ended_.wait_for(lock, std::chrono::milliseconds(10));
  }
  if (stopped()) return false;
  turn_taken_ = true;
  return true;
}

void CDlgPreview::EndTurn() {
  {
    std::lock_guard<std::mutex> lock(turn_mutex_);
    turn_taken_ = false;
  }
  // Wakes all waiters, since several may queue up: the superseded ones give up and the newest
  // takes the turn.
  turn_ended_.notify_all();
}

void CDlgPreview::BeginPass() {
  ++passes_running_;
  EnablePageButtons(false);
}

// A loading pass and a page pass can overlap, so the count may go 1, 2, 1, 0, and the buttons come
// back only at 0.
void CDlgPreview::EndPass() {
  if (passes_running_ > 0) --passes_running_;
  if (passes_running_ == 0) EnablePageButtons(true);
}

void CDlgPreview::EnablePageButtons(bool on) {
  for (CCxTextButton* button : buttons_) button->setEnabled(on);
}

// Runs on the GUI thread and decides who owns a fresh file: it either becomes the group's picture
// or is deleted.
void CDlgPreview::OnThumbnail(uint64_t list, int index, std::string path, bool fresh) {
  const bool current = list == list_ && index >= 0 && index < static_cast<int>(groups_.size());
  if (!current) {
    if (fresh) unlink(path.c_str());
    return;
  }
  std::string& own = pictures_[index];
  if (fresh && own != path) {
    // A picture the group still has wins over one a later pass made; a path
    // that does not fit a record is not kept.
    const bool ownExists = !own.empty() && FileExists(own);
    if (ownExists || path.size() >= sizeof FileGroupRecord::thumbnail) {
      unlink(path.c_str());
      if (!ownExists) return;
    } else {
      own = path;
    }
  }
  // Passes on the path that was kept, which differs from the delivered one when the group's
  // existing picture won.
  if (thumbnailMade) thumbnailMade(groups_[index], own);
  FillCell(index);
}

void CDlgPreview::FillCell(int group) {
  // Group 13 lies on page 13 / 8 + 1 = 2 in cell 13 % 8 = 5. A group of another page is skipped
  // here, while its path remains in pictures_.
  if (group / kCellsShown != page_ - 1) return;
  CWndPreview* cell = cells_[group % kCellsShown];
  cell->SetImage(QString::fromStdString(pictures_[group]));
  cell->SetGroupIndex(group);
  // The cell keeps a pointer into groups_, so that list must not change before the cells are
  // reset.
  cell->SetGroup(&groups_[group]);
}

// --- Pages and cells ------------------------------------------------------------

void CDlgPreview::GoToPage(int page) {
  if (page == page_) return;
  page_ = page;
  page_edit_->setText(QString::number(page_));
  ShowPage(page_);
}

void CDlgPreview::OnFirstPage() { GoToPage(1); }
void CDlgPreview::OnPreviousPage() { GoToPage(std::max(1, page_ - 1)); }
void CDlgPreview::OnNextPage() { GoToPage(std::min(page_count_, page_ + 1)); }
void CDlgPreview::OnLastPage() { GoToPage(page_count_); }

void CDlgPreview::OnGoPage() {
  bool number = false;
  int typed = page_edit_->text().toInt(&number);
  if (!number) {
    page_edit_->setText(QString::number(page_));
    return;
  }
  // The lower bound is applied last, so an empty list gives 1 and not 0. With 12 pages, 0 becomes
  // 1 and 50 becomes 12. The edit is rewritten before the same-page return, so a corrected number
  // shows even when the page stays.
  typed = std::max(1, std::min(typed, page_count_));
  page_edit_->setText(QString::number(typed));
  if (typed == page_) return;
  page_ = typed;
  ShowPage(page_);
}

// Any cell message moves the highlight; only a double click on a cell that has a group goes on to
// open it.
void CDlgPreview::OnCell(uintptr_t what, int cell) {
  if (cell < 0 || cell >= kCells) return;
  if (cell != selected_) {
    cells_[selected_]->SetHighlight(false);
    cells_[cell]->SetHighlight(true);
    selected_ = cell;
  }
  const int group = cells_[cell]->GetGroupIndex();
  if (what != kPreviewCellDoubleClick || group < 0) return;
  // notify_ turns null by itself when its object is destroyed, and the top-level window is used
  // again.
  QObject* main = notify_ ? notify_.data() : window();
  PostWindowMessage(main, UM_SWITCH_PAGE, kTabVideoPage, 0);
  CWindowMessageEvent open(UM_PREVIEW_OPEN, kPreviewOpen, group);
  // sendEvent returns after the event was handled, so the event can live on the stack and the log
  // entry follows the opening.
  QCoreApplication::sendEvent(main, &open);
  WriteOperateLog(kOpPlayThumbnail);
}

bool CDlgPreview::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    const auto* m = static_cast<CWindowMessageEvent*>(e);
    if (m->msg() == UM_PREVIEW_CELL) OnCell(m->wParam(), static_cast<int>(m->lParam()));
    if (m->msg() == UM_THUMBNAILS_DONE) EndPass();
    // Every window message ends here, including those with no handler above.
    return true;
  }
  return QWidget::event(e);
}
