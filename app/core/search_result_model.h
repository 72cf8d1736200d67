// The one copy of the last recording search's results that the program
// keeps: the main window owns it and writes it; the pages hold the snapshot
// they show (or a CGroupList of it) and hear of changes through listeners,
// so none of them keeps a copy of its own that could drift, and none reads
// a snapshot freed while it waited for the user. Everything here runs on the GUI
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
  // The same for the group of the results with this group's first member
  // path, looked up without a search through the groups.
  std::string Thumbnail(const FileGroupRecord& group) const;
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

// Some groups of one snapshot in the order a page shows them: their indices
// into the snapshot, which the list holds while it lives, so a page that
// keeps a list reads no freed groups after the model moved on and keeps no
// copy of them.
class CGroupList {
 public:
  static constexpr size_t kNotFound = CSearchResultModel::kNotFound;

  // No groups.
  CGroupList();
  // Every group of results.
  explicit CGroupList(CSearchResultModel::Snapshot results);
  // The groups of results at these indices; those out of range are left out.
  CGroupList(CSearchResultModel::Snapshot results, const std::vector<size_t>& indices);

  size_t size() const { return indices_.size(); }
  bool empty() const { return indices_.empty(); }
  const FileGroupRecord& operator[](size_t i) const { return results_->groups[indices_[i]]; }
  // The group's index in Results()->groups.
  size_t IndexInResults(size_t i) const { return indices_[i]; }
  // Never null.
  const CSearchResultModel::Snapshot& Results() const { return results_; }
  // The place in this list of the group with the same first member path, or
  // kNotFound.
  size_t Find(const FileGroupRecord& group) const;

 private:
  CSearchResultModel::Snapshot results_;
  std::vector<size_t> indices_;
};

// The group's first member path, read within its field.
std::string FirstMemberPath(const FileGroupRecord& group);
