// The thumbnail page of the file page: the groups of the current list eight
// at a time (four columns, two rows), each cell with the first picture of
// its group and four lines of text, and a page bar. A double click plays the
// cell's group on the video page.
//
// The pictures come from thumbnail passes (thumbnail_pass.h) that run on
// workers: the main window's loading pass after a new list
// (GenerateThumbnails from the page host's LoadGroups) and the panel's own
// pass after a page change. Only one pass runs at a time: a new pass stops
// the one running and waits for its end. Each pass posts its pictures and
// always posts its end; the page buttons are disabled while a pass runs.
// The panel holds the list (indices into a search's results) and a picture
// per group of it; the pictures it was told of are deleted when that list is
// replaced.
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/browser/thumbnail_pass.h"
#include "app/core/search_result_model.h"
#include "app/ui/arrange_window.h"
#include "app/ui/post_target.h"
#include "app/ui/window_worker.h"
#include "platform/window/native_window.h"

class CCxTextButton;
class CWndPreview;
class QLabel;
class QLineEdit;

// A pass to the thumbnail panel: its end (the main window has its own
// meaning for this number).
constexpr uint32_t UM_THUMBNAILS_DONE = WM_USER + 4142;

class CDlgPreview : public QWidget {
 public:
  static constexpr int kCells = 16;
  static constexpr int kCellsShown = 8;
  // The page bar's controls.
  static constexpr int kButtonPrevious = 1160;
  static constexpr int kButtonNext = 1161;
  static constexpr int kButtonFirst = 1162;
  static constexpr int kButtonLast = 1163;
  static constexpr int kButtonGo = 1164;

  explicit CDlgPreview(QWidget* parent = nullptr);
  ~CDlgPreview() override;

  // GUI thread. Stops the panel's pass, deletes the pictures of the list it
  // replaces, resets the cells and keeps groups (opened through pluginName)
  // with the pictures known for them: page 1, the page and group counts
  // shown. Starts no pass.
  void SetFileGroups(CGroupList groups, const char* pluginName);
  // The search's results, whose pictures a new list starts with.
  void SetResultModel(const CSearchResultModel* model) { model_ = model; }
  // Cells 0-7 show the default picture, no group and no texts.
  void ResetCells();
  // Stops the panel's own pass and waits for it.
  void StopThumbnails();
  // Any thread: the loading pass over the list of the last SetFileGroups.
  // Returns when it is done or stopped() holds; it only posts to the panel.
  void GenerateThumbnails(const std::function<bool()>& stopped);
  // Shows page (1-based) and starts the panel's own pass for it; nothing for
  // a page outside 1 to PageCount().
  void ShowPage(int page);

  // The page bar's commands.
  void OnFirstPage();
  void OnPreviousPage();
  void OnNextPage();
  void OnLastPage();
  void OnGoPage();

  // Where UM_SWITCH_PAGE and UM_PREVIEW_OPEN go; the top-level window when
  // none is set.
  void SetNotifyWindow(QObject* window) { notify_ = window; }
  // GUI thread: a group of the list has its picture (made now or kept).
  std::function<void(const FileGroupRecord& group, const std::string& path)> thumbnailMade;

  int Page() const { return page_; }
  int PageCount() const { return page_count_; }
  int SelectedCell() const { return selected_; }
  bool IsPassRunning() const { return passes_running_ > 0; }
  const CGroupList& Groups() const { return groups_; }
  // The picture of the list's group i; empty while it has none.
  const std::string& Picture(size_t i) const { return pictures_[i]; }
  CWndPreview* Cell(int i) const { return cells_[i]; }
  CCxTextButton* Button(int id) const;
  QLineEdit* PageEdit() const { return page_edit_; }
  QLabel* PageCountLabel() const { return page_count_label_; }
  QLabel* GroupCountLabel() const { return group_count_label_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CreateControls();
  void GoToPage(int page);
  void EnablePageButtons(bool on);
  void BeginPass();
  void EndPass();
  std::shared_ptr<const ThumbnailJob> MakeJob() const;
  void RunPass(const std::shared_ptr<const ThumbnailJob>& job,
               const std::function<bool()>& stopped);
  // Waits until no other pass runs; false when stopped first.
  bool TakeTurn(const std::function<bool()>& stopped);
  void EndTurn();
  void OnThumbnail(uint64_t list, int index, std::string path, bool fresh);
  void FillCell(int group);
  void OnCell(uintptr_t what, int cell);
  void DeletePictures(const std::vector<std::string>& kept);
  // The group's own picture, else the one the search's results know.
  std::string KnownPicture(const FileGroupRecord& group) const;

  CCxTextButton* buttons_[5] = {};
  QLineEdit* page_edit_ = nullptr;
  QLabel* page_label_ = nullptr;
  QLabel* page_count_label_ = nullptr;
  QLabel* group_label_ = nullptr;
  QLabel* group_count_label_ = nullptr;
  int page_ = 1;
  CWndPreview* cells_[kCells] = {};
  CArrangeWindow arrange_;
  int selected_ = 0;
  int page_count_ = 1;
  QPointer<QObject> notify_;

  // GUI thread: the list, which list it is and the passes not yet ended.
  CGroupList groups_;
  std::vector<std::string> pictures_;  // one per group of groups_
  const CSearchResultModel* model_ = nullptr;
  char plugin_[48] = {};
  uint64_t list_ = 0;
  int passes_running_ = 0;

  // Shared with the workers.
  mutable std::mutex job_mutex_;
  std::shared_ptr<const ThumbnailJob> job_;  // what the next loading pass works on
  std::atomic<uint64_t> pass_ticket_{0};     // the newest pass's number
  std::mutex turn_mutex_;
  std::condition_variable turn_ended_;
  bool turn_taken_ = false;  // a pass runs

  CPostGuard guard_{this};
  CWindowWorker worker_;
};
