/*
 * Builds file groups from generated recordings and checks painted widgets by sampling their
 * pixels.
 */
#include "app/video/tests/video_test_owner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstring>
#include <map>

#include "engine/kamu.h"

std::vector<FileGroupRecord> MakeGroups(MediumOptions options, const std::string& name) {
  options.root = MakeTempFolder() + name;
  MediumResult medium;
  std::string error;
  EXPECT_TRUE(GenerateMedium(options, medium, &error)) << error;
  std::map<int, ChannelSetRecord> periods;
  for (const GeneratedRecording& r : medium.recordings) {
    ChannelSetRecord& set = periods[r.info.period];
    // operator[] value-initialises the record of a new period, so m counts 0, 1, 2 in the order of
    // medium.recordings.
    const int m = set.count++;
    // strncpy adds no terminator to a path that fills the limit, so the byte after it must already
    // be zero.
    std::strncpy(set.paths[m], r.path.c_str(), MAX_PATH - 1);
    set.channels[m] = r.info.channel;
    // Rewritten for each channel: the last recording of a period decides its start, duration and
    // alarm.
    set.start = r.info.start;
    set.durationMs = static_cast<uint32_t>(r.info.seconds * 1000);
    set.alarm = r.info.alarm ? 1 : 0;
  }
  std::vector<FileGroupRecord> groups;
  for (const auto& [period, set] : periods) {
    FileGroupRecord group{};
    CopyFileGroupRecord(set, group);
    groups.push_back(group);
  }
  return groups;
}

std::string PluginOf(const FileGroupRecord& group) {
  char plugin[48] = {};
  _KAMU_CheckFileName(group.set.paths[0], plugin);
  return plugin;
}

bool HasPicture(QWidget* widget) {
  const QImage shot = GrabImage(widget);
  if (shot.isNull()) return false;
  const QRgb first = shot.pixel(0, 0);
  // Samples every third pixel, so a difference confined to skipped rows or columns goes unnoticed.
  for (int y = 0; y < shot.height(); y += 3) {
    for (int x = 0; x < shot.width(); x += 3)
      if (shot.pixel(x, y) != first) return true;
  }
  return false;
}
