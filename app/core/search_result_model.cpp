/*
 * Publishes search results as a shared snapshot and tells listeners when the results, a picture or
 * a played mark change. Each change is stored before Notify runs, so a listener that reads the
 * model back sees the new state. CGroupList views a snapshot through indices and shares its
 * ownership, so its groups outlive a later Replace. Groups are matched by first member path
 * throughout.
 */
#include "app/core/search_result_model.h"

#include <unistd.h>

#include <cstring>
#include <set>

std::string FirstMemberPath(const FileGroupRecord& group) {
  // A path that fills all MAX_PATH bytes has no terminator; strnlen ends the read there.
  return std::string(group.set.paths[0], strnlen(group.set.paths[0], MAX_PATH));
}

CSearchResultModel::CSearchResultModel() : results_(std::make_shared<SearchResults>()) {}

std::string CSearchResultModel::Thumbnail(size_t group) const {
  if (group >= results_->groups.size()) return {};
  return Thumbnail(results_->groups[group]);
}

// Only groups of the results have pictures here: the others' are dropped
// when the results change.
std::string CSearchResultModel::Thumbnail(const FileGroupRecord& group) const {
  const auto found = thumbnails_.find(FirstMemberPath(group));
  // The file is checked at every call, so a picture deleted since it was recorded reads as none.
  if (found == thumbnails_.end() || access(found->second.c_str(), F_OK) != 0) return {};
  return found->second;
}

size_t CSearchResultModel::Find(const FileGroupRecord& group) const {
  return CGroupList(results_).Find(group);
}

CSearchResultModel::Subscription CSearchResultModel::Subscribe(Listener listener) const {
  auto subscription = std::make_shared<const Listener>(std::move(listener));
  // The model stores a weak reference, so dropping the returned subscription is all it takes to
  // unsubscribe.
  listeners_.push_back(subscription);
  return subscription;
}

void CSearchResultModel::Notify(Change change, size_t group) const {
  std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
  // A listener may subscribe or end a subscription while it runs.
  const auto listeners = listeners_;
  // The lock keeps a listener alive through its own call, even if it drops its subscription there.
  for (const auto& weak : listeners)
    if (const Subscription listener = weak.lock()) (*listener)(change, group);
}

void CSearchResultModel::Replace(Snapshot results) {
  results_ = results ? std::move(results) : std::make_shared<SearchResults>();
  std::set<std::string> kept;
  for (const FileGroupRecord& group : results_->groups) kept.insert(FirstMemberPath(group));
  std::erase_if(thumbnails_, [&](const auto& entry) { return !kept.count(entry.first); });
  Notify(Change::kResults, 0);
}

void CSearchResultModel::SetThumbnail(size_t group, const std::string& path) {
  if (group >= results_->groups.size()) return;
  // A group without a picture gets an empty entry here, so an empty path counts as unchanged and
  // notifies no one.
  std::string& known = thumbnails_[FirstMemberPath(results_->groups[group])];
  if (known == path) return;
  known = path;
  Notify(Change::kThumbnail, group);
}

void CSearchResultModel::MarkPlayed(size_t group) {
  if (group >= results_->groups.size() || results_->groups[group].played) return;
  // Readers may hold the snapshot: the mark goes on a copy.
  auto marked = std::make_shared<SearchResults>(*results_);
  marked->groups[group].played = 1;
  results_ = std::move(marked);
  Notify(Change::kPlayed, group);
}

CGroupList::CGroupList() : results_(std::make_shared<SearchResults>()) {}

CGroupList::CGroupList(CSearchResultModel::Snapshot results)
    : results_(results ? std::move(results) : std::make_shared<SearchResults>()) {
  indices_.resize(results_->groups.size());
  for (size_t i = 0; i < indices_.size(); ++i) indices_[i] = i;
}

CGroupList::CGroupList(CSearchResultModel::Snapshot results, const std::vector<size_t>& indices)
    : results_(results ? std::move(results) : std::make_shared<SearchResults>()) {
  // Order and repeats in indices are kept: 2, 0, 2 shows group 2 twice.
  for (size_t i : indices)
    if (i < results_->groups.size()) indices_.push_back(i);
}

size_t CGroupList::Find(const FileGroupRecord& group) const {
  const std::string first = FirstMemberPath(group);
  for (size_t i = 0; i < size(); ++i)
    if (FirstMemberPath((*this)[i]) == first) return i;
  return kNotFound;
}
