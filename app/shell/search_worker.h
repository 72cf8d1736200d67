// The recording search of the main window, on a worker thread, through the
// engine's check and search exports. The engine's callbacks fill a snapshot
// that only the worker touches; at the end the snapshot goes to the window
// whole (receive, run on the window's thread), followed by the messages
// UM_DAYS_FOUND (day search only), UM_EVENTS_READY and UM_SEARCH_DONE, each
// with the search's generation as wParam. A stopped search delivers nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/search_results.h"
#include "app/ui/post_target.h"
#include "app/ui/window_worker.h"

class CSearchWorker {
 public:
  using Receive =
      std::function<void(uintptr_t generation, std::shared_ptr<const SearchResults> results)>;

  CSearchWorker(PostHandle window, Receive receive);

  // The folder road: the folder's recordings, or with the day search those of
  // the first day folder found in it.
  bool StartFolder(const std::string& folder, bool daySearch);
  // The file road: the file and the files of its period beside it, and the
  // device events of its folder.
  bool StartFile(const std::string& file);
  void Stop() { worker_.Stop(); }
  bool IsCurrent(uintptr_t generation) const { return worker_.IsCurrent(generation); }
  uintptr_t Generation() const { return worker_.Generation(); }

 private:
  bool Start(std::function<void(SearchResults&)> search, const std::string& path);

  PostHandle window_;
  Receive receive_;
  CWindowWorker worker_;
};
