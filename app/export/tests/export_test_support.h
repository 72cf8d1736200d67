// What the export tests share: an output folder of their own, the message
// boxes a test answers, groups as the main window keeps them and ffprobe.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/dialog_seam.h"
#include "plugins/framework/fenu_types.h"
#include "tools/medium/medium_generator.h"

// A fresh output folder, set as the configured one for the test's life.
class ScopedOutputFolder {
 public:
  ScopedOutputFolder();
  ~ScopedOutputFolder();
  const std::string& Path() const { return path_; }
  std::vector<std::string> Files() const;

 private:
  std::string path_;
  std::string previous_;
};

// Answers every message box with OK and keeps its text.
class MessageAnswers {
 public:
  MessageAnswers();
  const QStringList& Texts() const { return texts_; }

 private:
  QStringList texts_;
  CDialogAnswer answer_;
};

// Period 0 of medium in format, as the search hands it to the main window.
ChannelSetRecord GroupRecord(const MediumResult& medium, const std::string& format);

// The command's standard output, without its last line break.
std::string RunCommand(const std::string& command);
// One ffprobe entry ("stream=codec_name", "format=duration", ...) of the
// stream selected ("v:0", "a:0", or empty for the format).
std::string Probe(const std::string& path, const std::string& stream, const std::string& entry);
// ffmpeg's complaints while decoding every frame of the file (empty: none).
std::string DecodeErrors(const std::string& path);
