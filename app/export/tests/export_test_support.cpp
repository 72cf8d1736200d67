/*
 * Sets up what the export tests share: an output folder, answers to dialogs and group records made
 * from generated recordings. The folder object swaps the output path in the settings for its
 * lifetime and removes the folder at the end. Finished files are judged by the text that ffprobe
 * and ffmpeg print, fetched through one shell helper.
 */
#include "app/export/tests/export_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/core/setting.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/dlg_msg_tip.h"

namespace fs = std::filesystem;

// A command that cannot be started gives an empty string, and the exit status is dropped, so
// callers see just the text.
std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string out;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

ScopedOutputFolder::ScopedOutputFolder() {
  static int made = 0;
  path_ = (fs::temp_directory_path() /
           ("tarnview-output-" + std::to_string(getpid()) + "-" + std::to_string(++made)))
              .string() +
          "/";
  fs::create_directories(path_);
  previous_ = CSetting::GetInstance()->GetOutputPath();
  CSetting::GetInstance()->SetOutputPath(path_);
}

ScopedOutputFolder::~ScopedOutputFolder() {
  CSetting::GetInstance()->SetOutputPath(previous_);
  fs::remove_all(path_);
}

std::vector<std::string> ScopedOutputFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

MessageAnswers::MessageAnswers()
    : answer_([this](QDialog& box) {
        // Other dialogs are accepted as well, without leaving a text.
        if (auto* tip = dynamic_cast<CDlgMsgTip*>(&box)) texts_.append(tip->Text());
        return IDOK;
      }) {}

ChannelSetRecord GroupRecord(const MediumResult& medium, const std::string& format) {
  ChannelSetRecord record{};
  for (const GeneratedRecording& r : medium.recordings) {
    // Recordings of another format or period are skipped; the last match sets the start and
    // duration of the whole group.
    if (r.format != format || r.info.period != 0) continue;
    const int i = record.count++;
    std::strncpy(record.paths[i], r.path.c_str(), MAX_PATH - 1);
    record.channels[i] = r.info.channel;
    record.start = r.info.start;
    record.durationMs = static_cast<uint32_t>(r.info.seconds) * 1000;
  }
  return record;
}

std::string Probe(const std::string& path, const std::string& stream, const std::string& entry) {
  const std::string select = stream.empty() ? "" : "-select_streams " + stream + " ";
  // Without -count_frames ffprobe would have no value for nb_read_frames.
  return RunCommand("ffprobe -v error " + select + "-count_frames -show_entries " + entry +
                    " -of default=nw=1:nk=1 '" + path + "'");
}

std::string DecodeErrors(const std::string& path) {
  // Errors go to stderr, so it is joined to the output; an empty result means none were reported.
  return RunCommand("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1");
}
