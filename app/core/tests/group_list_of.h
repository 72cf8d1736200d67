// Tests hand pages lists as the main window does: the groups of one
// search's results, which the list holds.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/core/search_result_model.h"

// Every one of groups, in their order.
inline CGroupList ListOf(std::vector<FileGroupRecord> groups) {
  auto results = std::make_shared<SearchResults>();
  results->groups = std::move(groups);
  return CGroupList(std::move(results));
}
