#include "app/core/search_result_model.h"

#include <unistd.h>

#include <cstring>
#include <set>

std::string FirstMemberPath(const FileGroupRecord& group) {
  return std::string(group.set.paths[0], strnlen(group.set.paths[0], MAX_PATH));
}

CSearchResultModel::CSearchResultModel() : results_(std::make_shared<SearchResults>()) {}

std::string CSearchResultModel::Thumbnail(size_t group) const {
  if (group >= results_->groups.size()) return {};
  const auto found = thumbnails_.find(FirstMemberPath(results_->groups[group]));
  if (found == thumbnails_.end() || access(found->second.c_str(), F_OK) != 0) return {};
  return found->second;
}

std::vector<FileGroupRecord> CSearchResultModel::WithThumbnails(
    std::vector<FileGroupRecord> groups) const {
  for (FileGroupRecord& group : groups) {
    const std::string path = Thumbnail(Find(group));
    if (path.empty() || path.size() >= sizeof group.thumbnail) continue;
    std::memset(group.thumbnail, 0, sizeof group.thumbnail);
    std::memcpy(group.thumbnail, path.data(), path.size());
  }
  return groups;
}

size_t CSearchResultModel::Find(const FileGroupRecord& group) const {
  const std::string first = FirstMemberPath(group);
  const std::vector<FileGroupRecord>& groups = results_->groups;
  for (size_t i = 0; i < groups.size(); ++i)
    if (FirstMemberPath(groups[i]) == first) return i;
  return kNotFound;
}

CSearchResultModel::Subscription CSearchResultModel::Subscribe(Listener listener) const {
  auto subscription = std::make_shared<const Listener>(std::move(listener));
  listeners_.push_back(subscription);
  return subscription;
}

void CSearchResultModel::Notify(Change change, size_t group) const {
  std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
  // A listener may subscribe or end a subscription while it runs.
  const auto listeners = listeners_;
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
