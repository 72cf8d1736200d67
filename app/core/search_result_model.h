// The one copy of the last recording search's results that the program
// keeps: the main window owns it and writes it; the pages read it through a
// const reference and hear of changes through listeners, so none of them
// keeps a copy of its own that could drift. Everything here runs on the GUI
// thread; workers hand their findings to the main window, which writes them
// here.
//
// The search's findings are a snapshot that is replaced whole, never changed
// in place (a reader may hold it). The groups' pictures come one at a time
// while the loading pass runs, so they are kept beside the snapshot, by the
// group's first member path, instead of in new copies of every group.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/search_results.h"

class CSearchResultModel {
 public:
  using Snapshot = std::shared_ptr<const SearchResults>;
  enum class Change {
    kResults,    // a new snapshot; group is 0
    kThumbnail,  // group's picture exists now
    kPlayed,     // group was opened for playback
  };
  // group: an index into Results()->groups.
  using Listener = std::function<void(Change change, size_t group)>;
  // The listener hears until its subscription goes; the model may go first.
  using Subscription = std::shared_ptr<const Listener>;
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  CSearchResultModel();

  // Never null.
  const Snapshot& Results() const { return results_; }
  // The group's picture; empty when none was made or its file is gone.
  std::string Thumbnail(size_t group) const;
  // The groups with the pictures known for them written into their records.
  std::vector<FileGroupRecord> WithThumbnails(std::vector<FileGroupRecord> groups) const;
  // The index in Results()->groups of the group with the same first member
  // path, or kNotFound.
  size_t Find(const FileGroupRecord& group) const;

  // Listeners run in the order they subscribed. Readers subscribe: it
  // changes no result.
  [[nodiscard]] Subscription Subscribe(Listener listener) const;

  // The owner's side. Pictures of groups the new snapshot still holds stay
  // known.
  void Replace(Snapshot results);
  // Out of range or unchanged: nothing.
  void SetThumbnail(size_t group, const std::string& path);
  void MarkPlayed(size_t group);

 private:
  void Notify(Change change, size_t group) const;

  Snapshot results_;
  std::map<std::string, std::string> thumbnails_;  // first member path -> picture
  mutable std::vector<std::weak_ptr<const Listener>> listeners_;
};

// The group's first member path, read within its field.
std::string FirstMemberPath(const FileGroupRecord& group);
