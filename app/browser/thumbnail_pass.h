// The thumbnail pass: the first picture of every file group of a list as a
// bitmap in the private temporary folder. It runs on a worker, knows no
// window and reports each picture through a callback that posts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/file_group.h"

struct ThumbnailJob {
  std::vector<FileGroupRecord> groups;  // a copy: the pass reads only this
  char pluginName[48] = {};
  uint64_t list = 0;  // which list of the panel the groups are
};

// index: the group's place in job.groups; fresh: the pass made the file
// (else the group's own picture, which still exists).
using ThumbnailReport = std::function<void(int index, const std::string& path, bool fresh)>;

// For each group in order, until stopped() holds (asked before the first
// group and after each): its own picture when that file still exists, or a
// new "preview" bitmap of its first channel's first picture, made with a
// temporary player that draws off-screen and opens encrypted recordings
// with the remembered passwords only. A group that does not open is left
// out. Returns how many groups it went through.
int GenerateThumbnails(const ThumbnailJob& job, const std::function<bool()>& stopped,
                       const ThumbnailReport& report);

// The group's picture path, read within its field; empty when none.
std::string ThumbnailPath(const FileGroupRecord& group);
