/*
 * Checks medium generation from the options to the files on disk: names, counts, time stamps,
 * refusals and write errors. Tests that write a medium in-process start from TinyOptions, change a
 * few fields, run GenerateMedium into a folder of their own under HOME and compare the
 * MediumResult with what they expect. One test reads CChannelSource directly to measure encoded
 * size, and the last runs the command-line tool through the shell. HOME must be set, because
 * std::string cannot be built from a null pointer. Several checks index result.recordings, so they
 * also fix the order of that list.
 */
#include "tools/medium/medium_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/medium/channel_source.h"
#include "tools/medium/writer_registry.h"

namespace fs = std::filesystem;

namespace {

// Small pictures and two seconds keep the encoding short. Fields not set here keep their defaults,
// and the first test relies on those for its two periods, its two formats and its start time.
MediumOptions TinyOptions(const std::string& root) {
  MediumOptions o;
  o.root = root;
  o.channels = 2;
  o.seconds = 2;
  o.width = 176;
  o.height = 144;
  return o;
}

TEST(MediumGenerator, WritesEveryChannelPeriodAndFormat) {
  const std::string root = std::string(getenv("HOME")) + "/medium";
  MediumResult result;
  std::string error;
  ASSERT_TRUE(GenerateMedium(TinyOptions(root), result, &error)) << error;
  ASSERT_EQ(result.dayFolders.size(), 1u);
  EXPECT_EQ(result.dayFolders[0], root + "/2013-05-06/");
  ASSERT_EQ(result.recordings.size(), 2u * 2u * 2u);  // periods x channels x formats
  for (const GeneratedRecording& r : result.recordings) {
    EXPECT_TRUE(fs::is_regular_file(r.path)) << r.path;
    EXPECT_EQ(r.videoFrames, 50);
    EXPECT_EQ(r.keyFrames, 2);
    EXPECT_EQ(r.infoFrames, 2);
    EXPECT_EQ(r.audioRecords, 50);
    // Time stamps are in microseconds and frames are 40000 apart, so the fiftieth frame lies 49
    // steps, or 1.96 s, after the first.
    EXPECT_EQ(r.lastVideoTimeStamp, r.info.firstTimeStamp + 49 * 40000);
    EXPECT_EQ(r.info.alarm, r.info.period == 1);
  }
  EXPECT_EQ(fs::path(result.recordings[0].path).filename(),
            "TVR00001-130506-100000-000000-00I00100.grec");
  // Recordings are listed by period, then channel, then format: index 1 is the first channel's
  // second format, and index 7 (1 * 4 + 1 * 2 + 1) is the last one of the alarm period.
  EXPECT_EQ(fs::path(result.recordings[1].path).filename(), "TVB-01-100000-130506-000y00.h264");
  // The alarm period starts a minute after the first one ends.
  EXPECT_EQ(fs::path(result.recordings[7].path).filename(), "TVB-02-100102-130506-000y10.h264");
}

// The one-digit channel field names ten channels: '1' to '9', then '0'.
TEST(MediumGenerator, TheTenthChannelIsNamedWithDigitZero) {
  MediumOptions o = TinyOptions(std::string(getenv("HOME")) + "/ten");
  o.channels = 10;
  o.seconds = 1;
  o.periods = 1;
  o.width = 32;
  o.height = 32;
  o.formats = {"grec", "h264", "264"};
  MediumResult result;
  std::string error;
  ASSERT_TRUE(GenerateMedium(o, result, &error)) << error;
  std::vector<std::string> tenth;
  for (const GeneratedRecording& r : result.recordings) {
    if (r.info.channel == 9) tenth.push_back(fs::path(r.path).filename().string());
  }
  // The three names come in the order of o.formats. Counting on from '9' in ASCII would give ':'
  // instead of the '0' expected here.
  EXPECT_EQ(tenth, (std::vector<std::string>{"TVR00001-130506-100000-000000-00I00000.grec",
                                             "TVB-00-100000-130506-000y00.h264",
                                             "A20130506-10000000N0P0.264"}));
}

// One ".krel" file a period holds every channel; its info frames come with
// channel 0 alone.
TEST(MediumGenerator, WritesOneKrelFilePerPeriod) {
  MediumOptions o = TinyOptions(std::string(getenv("HOME")) + "/krel");
  o.channels = 3;
  o.formats = {"krel"};
  MediumResult result;
  std::string error;
  ASSERT_TRUE(GenerateMedium(o, result, &error)) << error;
  // The result still has an entry for each channel, although the three channels of a period share
  // one path.
  ASSERT_EQ(result.recordings.size(), 2u * 3u);
  for (const GeneratedRecording& r : result.recordings) {
    EXPECT_EQ(fs::path(r.path).filename(),
              r.info.period ? "H20130506-100102A00-07.krel" : "H20130506-100000N00-07.krel");
    EXPECT_EQ(r.videoFrames, 50);
    EXPECT_EQ(r.keyFrames, 2);
    EXPECT_EQ(r.audioRecords, 50);
    EXPECT_EQ(r.infoFrames, r.info.channel == 0 ? 2 : 0);
    EXPECT_EQ(r.info.voice, VoiceCodec::kG726_40Media);
  }
  // With three entries a period, index 4 is the second period's channel 1.
  EXPECT_EQ(result.recordings[4].info.channel, 1);
  const fs::directory_iterator day(result.dayFolders[0]);
  // Two files for six entries shows that the channels were merged. Counting uses up the directory
  // iterator, so it can be done once.
  EXPECT_EQ(std::distance(day, fs::directory_iterator()), 2);
}

// Staggered channels keep their period's names; only their frames move.
TEST(MediumGenerator, StartOffsetsDelayEachChannelsFrames) {
  MediumOptions o = TinyOptions(std::string(getenv("HOME")) + "/staggered");
  o.channels = 3;
  o.periods = 1;
  o.formats = {"grec", "krel"};
  // The list is shorter than the channel count; the third channel is expected to start without a
  // delay.
  o.startOffsetsMs = {0, 1000};
  MediumResult result;
  std::string error;
  ASSERT_TRUE(GenerateMedium(o, result, &error)) << error;
  ASSERT_EQ(result.recordings.size(), 3u * 2u);
  for (const GeneratedRecording& r : result.recordings) {
    const int offset = r.info.channel == 1 ? 1000 : 0;
    EXPECT_EQ(r.info.startOffsetMs, offset) << r.format << " " << r.info.channel;
    EXPECT_EQ(r.info.FirstFrameTimeStamp(), r.info.firstTimeStamp + offset * 1000);
    EXPECT_EQ(r.lastVideoTimeStamp, r.info.FirstFrameTimeStamp() + 49 * 40000);
    EXPECT_EQ(r.videoFrames, 50);
  }
  // Index 1 is channel 1's ".grec" file, so the channels' own files come before the period's
  // ".krel" entries. Its name keeps 100000 although its frames start a second later.
  EXPECT_EQ(fs::path(result.recordings[1].path).filename(),
            "TVR00001-130506-100000-000000-00I00200.grec");
}

// Every file under root by its path below root, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Keys are relative so that media under different roots can be compared. The empty braces make
    // the end-of-stream iterator, so the whole file is read.
    files[fs::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// The medium depends on its options alone: one worker and many write the
// same bytes and list the recordings alike, the multi-channel files merged
// from channels encoded at once included.
TEST(MediumGenerator, WritesTheSameMediumWhateverTheWorkers) {
  std::map<std::string, std::string> media[2];
  std::vector<std::string> listed[2];
  for (int i = 0; i < 2; ++i) {
    const std::string root = std::string(getenv("HOME")) + "/workers" + std::to_string(i);
    MediumOptions o = TinyOptions(root);
    o.channels = 3;
    o.periods = 3;
    o.formats = MediumFormats();
    o.eventLogs = "tesk";
    o.startOffsetsMs = {0, 500};
    o.jobs = i == 0 ? 1 : 8;
    MediumResult result;
    std::string error;
    ASSERT_TRUE(GenerateMedium(o, result, &error)) << error;
    for (const GeneratedRecording& r : result.recordings) {
      // The channel number is needed to tell apart the entries that share one ".krel" path.
      listed[i].push_back(fs::relative(r.path, root).string() + " " +
                          std::to_string(r.info.channel));
    }
    media[i] = FilesUnder(root);
  }
  EXPECT_EQ(listed[0], listed[1]);
  EXPECT_EQ(listed[0].size(), 3u * (3u * 4u + 3u));  // periods x channels x (4 formats + krel)
  // The loop below walks the first medium only, so a file found just in the second one would go
  // unnoticed without this size check.
  ASSERT_EQ(media[0].size(), media[1].size());
  for (const auto& [path, bytes] : media[0]) {
    EXPECT_TRUE(media[1].count(path) && media[1].at(path) == bytes) << path;
  }
}

// A recording that cannot be written fails the medium with its path, whether
// a channel's own file or the period's multi-channel file, which the other
// channels feed at the same time: none of them is left waiting.
TEST(MediumGenerator, AFileThatCannotBeWrittenFailsTheMedium) {
  const char* blocked[] = {"TVR00001-130506-100000-000000-00I00200.grec",
                           "H20130506-100000N00-07.krel"};
  for (const char* name : blocked) {
    MediumOptions o = TinyOptions(std::string(getenv("HOME")) + "/blocked-" + name);
    o.channels = 3;
    o.periods = 1;
    o.formats = {"grec", "krel"};
    // Opening a folder for writing fails whatever rights the test runs with, which removing write
    // permission would not ensure for a privileged user.
    fs::create_directories(o.root + "/2013-05-06/" + name);  // a folder where the file goes
    MediumResult result;
    std::string error;
    EXPECT_FALSE(GenerateMedium(o, result, &error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    // The result must be empty even if other recordings were finished before the failure.
    EXPECT_TRUE(result.recordings.empty());
  }
}

// Each case spoils otherwise valid options in one respect and looks for a fragment of the message,
// so the wording around it may change. Refusal has to come before anything is written, hence the
// check that the output folder was not created.
TEST(MediumGenerator, RefusesBadOptions) {
  const struct {
    void (*change)(MediumOptions&);
    const char* message;
  } cases[] = {
      {[](MediumOptions& o) { o.channels = 0; }, "channels"},
      {[](MediumOptions& o) { o.channels = 17; }, "channels"},
      {[](MediumOptions& o) { o.seconds = 0; }, "second"},
      {[](MediumOptions& o) { o.width = 175; }, "picture size"},
      {[](MediumOptions& o) { o.fps = 61; }, "frames per second"},
      {[](MediumOptions& o) { o.formats = {"mp3"}; }, "unknown format: mp3"},
      {[](MediumOptions& o) { o.root.clear(); }, "output folder"},
      {[](MediumOptions& o) { o.channels = 9, o.formats = {"krel"}; }, "at most 8 channels"},
      {[](MediumOptions& o) { o.channels = 11, o.formats = {"grec"}; }, "at most 10 channels"},
      {[](MediumOptions& o) { o.eventLogs = "syslog"; }, "event logs"},
      {[](MediumOptions& o) {
         // TinyOptions has two channels, so the third offset belongs to none.
         o.startOffsetsMs = {0, 0, 5};
       },
       "more start offsets"},
      {[](MediumOptions& o) { o.startOffsetsMs = {-1}; }, "start offsets must be"},
      {[](MediumOptions& o) { o.keyFrameBytes = -1; }, "key frames are filled"},
      {[](MediumOptions& o) { o.keyFrameBytes = kMaxKeyFrameBytes + 1; }, "key frames are filled"},
      {[](MediumOptions& o) { o.jobs = 257; }, "jobs must be 1-256"},
  };
  for (const auto& c : cases) {
    MediumOptions o = TinyOptions("/nonexistent/never");
    c.change(o);
    MediumResult result;
    std::string error;
    EXPECT_FALSE(GenerateMedium(o, result, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(fs::exists("/nonexistent/never"));
  }
  // The order counts as well: it is the order in which this list is expected to name the formats.
  EXPECT_EQ(MediumFormats(), (std::vector<std::string>{"grec", "h264", "264", "avi", "krel"}));
}

// Camera-like content must cost the encoder a camera's bit rate (2 Mbit/s
// at 704x576, a quarter of it at 352x288): a picture too plain for it would
// come out far below.
TEST(MediumGenerator, RealisticPicturesLandNearACamerasBitRate) {
  RecordingInfo info;
  info.seconds = 3;
  info.width = 352;
  info.height = 288;
  info.realistic = true;
  CChannelSource source;
  std::string error;
  ASSERT_TRUE(source.Open(info, &error)) << error;
  MediumFrame frame;
  size_t videoBytes = 0;
  // Next returns false at the end and on failure alike; the check of error after the loop tells
  // the two apart.
  while (source.Next(frame, &error)) {
    if (frame.kind == MediumFrame::Kind::kVideo) videoBytes += frame.data.size();
  }
  ASSERT_TRUE(error.empty()) << error;
  // The target is a quarter of 2 Mbit/s, 0.5, give or take a fifth. Over three seconds the bounds
  // equal 150000 and 225000 bytes of video.
  const double megabits = videoBytes * 8.0 / info.seconds / 1e6;
  EXPECT_GT(megabits, 0.4);
  EXPECT_LT(megabits, 0.6);
}

// Runs the built tool as a user would: the start time given must show up in both the folder and
// the file name, and a bad option must end in a nonzero exit status.
TEST(MediumGenerator, CommandWritesAMedium) {
  const std::string root = std::string(getenv("HOME")) + "/cli";
  const std::string command =
      std::string(TARNVIEW_BIN_DIR) + "/tarnview-make-medium --out " + root +
      " --channels 1 --seconds 1 --periods 1 --size 64x48 --fps 5 --formats grec"
      " --start 2014-02-03T04:05:06 --start-offsets 0 --picture realistic --jobs 2 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(
      fs::is_regular_file(root + "/2014-02-03/TVR00001-140203-040506-000000-00500100.grec"));
  // The bad option goes last on the command line, so that the final case leaves --jobs without a
  // value.
  for (const char* bad :
       {" --fps zero", " --picture fancy", " --start-offsets 0,x", " --jobs 0", " --jobs"}) {
    const std::string command = std::string(TARNVIEW_BIN_DIR) + "/tarnview-make-medium --out " +
                                root + bad + " 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0) << bad;
  }
}

}  // namespace
