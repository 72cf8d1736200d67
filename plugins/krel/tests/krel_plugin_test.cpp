/*
 * Drives the plug-in through its exported FENU functions, as a host program would, on recordings
 * written under HOME. The generated medium is built once and shared, so tests read it but do not
 * change it; special cases are written by WriteKrel with chosen masks, kinds and lengths. Sets and
 * ReadAll copy what the plug-in hands out, and the tests compare these copies. From names and
 * searches the tests go on to reading, seeking, long frames and damaged files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/frame_limits.h"
#include "platform/krel/krel_writer.h"
#include "plugins/framework/fenu_exports.h"
#include "plugins/framework/info_block.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kStart = 1367834400000000;  // 2013-05-06 10:00:00 UTC

std::string Home() { return getenv("HOME"); }

// Two periods (the second an alarm) of three channels, two seconds each.
const MediumResult& Medium() {
  // Built on first use and kept for the tests that follow. Two seconds at 10 frames a second make
  // 20 video frames a channel, the figure the reading test counts on.
  static const MediumResult medium = [] {
    MediumOptions o;
    o.root = Home() + "/medium";
    o.channels = 3;
    o.seconds = 2;
    o.width = 64;
    o.height = 48;
    o.fps = 10;
    o.formats = {"krel"};
    MediumResult result;
    std::string error;
    EXPECT_TRUE(GenerateMedium(o, result, &error)) << error;
    return result;
  }();
  return medium;
}

struct Frame {
  int channel;
  krel::FrameKind kind;
  uint64_t timeStamp;
  size_t length;
};

void WriteKrel(const std::string& path, uint8_t mask, const std::vector<Frame>& frames) {
  krel::CKrelWriter writer;
  std::string error;
  krel::FileDescription d;
  d.channelMask = mask;
  ASSERT_TRUE(writer.Create(path, d, &error)) << error;
  for (const Frame& f : frames) {
    // Each byte holds the length modulo 256, 232 for 1000, so a frame mixed up with another shows
    // in a comparison.
    const std::vector<uint8_t> data(f.length, static_cast<uint8_t>(f.length));
    ASSERT_TRUE(writer.WriteFrame(f.channel, f.kind, f.timeStamp, data, &error)) << error;
  }
  ASSERT_TRUE(writer.Finish(&error)) << error;
}

// One key frame on every channel of the mask.
void WriteKeyFrames(const std::string& path, uint8_t mask) {
  std::vector<Frame> frames;
  for (int c = 0; c < 8; ++c) {
    if ((mask >> c) & 1) frames.push_back({c, krel::kKindKeyVideo, kStart, 10});
  }
  WriteKrel(path, mask, frames);
}

std::vector<ChannelSetRecord> Sets(const std::string& folderOrPath, bool match = false,
                                   int* result = nullptr) {
  std::vector<ChannelSetRecord> sets;
  // The lambda captures nothing, so that it converts to the plain function pointer of the
  // interface; the vector travels through user.
  auto collect = [](const ChannelSetRecord* set, void* user) {
    // Copied, because the record is a local of the search and gone once the search moves on.
    static_cast<std::vector<ChannelSetRecord>*>(user)->push_back(*set);
    return 0;
  };
  const int r = match ? FENU_SearchMatchFile(folderOrPath.c_str(), &sets, collect)
                      : FENU_SearchFile(folderOrPath.c_str(), &sets, collect);
  if (result) *result = r;
  return sets;
}

std::vector<std::pair<std::string, int>> Entries(const ChannelSetRecord& set) {
  std::vector<std::pair<std::string, int>> out;
  for (int i = 0; i < set.count; ++i)
    out.emplace_back(fs::path(set.paths[i]).filename(), set.channels[i]);
  return out;
}

// Owns its bytes: frame.data points into the reader's buffers, which the next read fills again.
struct Read {
  uint32_t type;
  uint64_t timeStamp;
  std::vector<uint8_t> data;
};

// Every frame up to the end; at most limit reads.
std::vector<Read> ReadAll(FENU_HANDLE handle, size_t limit = 100000) {
  std::vector<Read> out;
  // The limit ends the loop even if a damaged file kept yielding frames; with 1 the caller gets
  // just the next frame.
  for (size_t i = 0; i < limit; ++i) {
    FrameRecord frame{}, info{};
    if (FENU_FEReadFrame(handle, &frame, &info) != 0) break;
    out.push_back(
        {frame.type, frame.timeStamp, std::vector<uint8_t>(frame.data, frame.data + frame.length)});
  }
  return out;
}

std::string FramesFfprobeDecodes(const std::string& path) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=nb_read_frames -of csv=p=0 " +
      path;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "no ffprobe";
  char line[64] = "";
  const bool got = fgets(line, sizeof(line), pipe) != nullptr;
  pclose(pipe);
  std::string text = got ? line : "";
  text.erase(text.find_last_not_of("\n ") + 1);
  return text;
}

TEST(KrelPlugin, AcceptsNamesByTheirThreeTests) {
  // The export answers 0 for an accepted name and 1 for a refused one. The refused names have a
  // small h, a dash at position 8 instead of 9, another extension, or end too early.
  const struct {
    const char* path;
    int expected;
  } cases[] = {
      {"/m/H20130506-100000N00-0F.krel", 0},
      {"/m/H20130506-100000N00-0F.KReL", 0},
      {"/m/Habcdefgh-.krel", 0},  // no length test
      {"/m/h20130506-100000N00-0F.krel", 1},
      {"/m/H2013050-6100000N00-0F.krel", 1},
      {"/m/H20130506-100000N00-0F.krl", 1},
      {"/m/H20130506-", 1},
      {"/m/H", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FENU_CheckFileName(c.path), c.expected) << c.path;
}

// The generated medium: one set per period, one entry per channel of the
// mask, all naming the period's one file.
TEST(KrelPlugin, GeneratedPeriodsGiveOneSetEntryPerChannel) {
  const MediumResult& medium = Medium();
  ASSERT_EQ(medium.dayFolders.size(), 1u);
  const std::vector<ChannelSetRecord> sets = Sets(medium.dayFolders[0]);
  ASSERT_EQ(sets.size(), 2u);
  const std::string normal = "H20130506-100000N00-07.krel";
  const std::string alarm = "H20130506-100102A00-07.krel";
  using E = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Entries(sets[0]), (E{{normal, 0}, {normal, 1}, {normal, 2}}));
  EXPECT_EQ(Entries(sets[1]), (E{{alarm, 0}, {alarm, 1}, {alarm, 2}}));
  EXPECT_EQ(sets[0].alarm, 0);
  // The letter A at position 16 of the second name makes the alarm; 100102 in it is 10:01:02.
  EXPECT_EQ(sets[1].alarm, 1);
  EXPECT_EQ(sets[0].start.wHour, 10);
  EXPECT_EQ(sets[1].start.wMinute, 1);
  EXPECT_EQ(sets[1].start.wSecond, 2);
  EXPECT_EQ(sets[0].durationMs, 1960u);  // the last sound block starts 1.96 s in
  EXPECT_STREQ(sets[0].ioNames.names[1], "Panic");
  EXPECT_EQ(sets[0].ioNames.count, 8);

  // Matching by one file's path reports its period alone, equal to the second set of the folder
  // search. The path is joined without a separator, so the day folder must end in one.
  std::vector<ChannelSetRecord> matched = Sets(medium.dayFolders[0] + alarm, true);
  ASSERT_EQ(matched.size(), 1u);
  EXPECT_EQ(Entries(matched[0]), Entries(sets[1]));
  int result = 0;
  // With no file listed, SearchMatchFile answers 1; a folder that lists files but none of the
  // period would give 0.
  fs::create_directories(Home() + "/empty");
  EXPECT_TRUE(Sets(Home() + "/empty/H20130506-100000N00-07.krel", true, &result).empty());
  EXPECT_EQ(result, 1);
}

TEST(KrelPlugin, ChannelMasksAndPeriodPrefixesMakeTheSets) {
  const std::string day = Home() + "/masks/2013-05-06/";
  fs::create_directories(day);
  WriteKeyFrames(day + "H20130506-080000N00-05.krel", 0x05);
  WriteKeyFrames(day + "H20130506-090000N00-a0.krel", 0xA0);  // lower case: no channel
  WriteKeyFrames(day + "H20130506-100000N00-A0.krel", 0xA0);
  // Two files of one period, channels 0-1 and 2-3.
  WriteKeyFrames(day + "H20130506-110000N00-03.krel", 0x03);
  // The two names differ only within the last ten characters, "00-03.krel" and "01-0C.krel", so
  // they merge into one set.
  WriteKeyFrames(day + "H20130506-110000N01-0C.krel", 0x0C);
  const std::vector<ChannelSetRecord> sets = Sets(day);
  ASSERT_EQ(sets.size(), 3u);
  using E = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Entries(sets[0]),
            (E{{"H20130506-080000N00-05.krel", 0}, {"H20130506-080000N00-05.krel", 2}}));
  EXPECT_EQ(Entries(sets[1]),
            (E{{"H20130506-100000N00-A0.krel", 5}, {"H20130506-100000N00-A0.krel", 7}}));
  EXPECT_EQ(Entries(sets[2]), (E{{"H20130506-110000N00-03.krel", 0},
                                 {"H20130506-110000N00-03.krel", 1},
                                 {"H20130506-110000N01-0C.krel", 2},
                                 {"H20130506-110000N01-0C.krel", 3}}));
}

TEST(KrelPlugin, FrameRateComesFromTheFirstMaskDigitOrIs25) {
  const std::string folder = Home() + "/rates/";
  fs::create_directories(folder);
  const struct {
    char digit;
    int rate;
  } cases[] = {{'0', 25}, {'1', 1}, {'9', 9}, {'A', 10}, {'Z', 35}, {'z', 25}, {'~', 25}};
  for (const auto& c : cases) {
    const std::string path = folder + "H20130506-100000N00-" + c.digit + "1.krel";
    // The content's mask is 0x01 whatever the name says, so channel 0 opens for each digit and the
    // rate alone varies.
    WriteKeyFrames(path, 0x01);
    FENU_HANDLE handle = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &handle), 0) << path;
    FileInfo info{};
    FENU_FEGetFileInfo(handle, &info);
    EXPECT_EQ(info.framesPerSecond, c.rate) << c.digit;
    FENU_FECloseFile(handle);
  }
}

TEST(KrelPlugin, EachChannelReadsItsOwnFramesAndEveryInfoFrame) {
  const GeneratedRecording& first = Medium().recordings.at(0);
  for (int channel = 0; channel < 3; ++channel) {
    FENU_HANDLE handle = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(first.path.c_str(), channel, nullptr, 0, 0, &handle), 0);
    FileInfo info{};
    FENU_FEGetFileInfo(handle, &info);
    EXPECT_EQ(uint64_t{info.firstTimeStamp}, kStart);  // packed field: copy first
    EXPECT_EQ(info.durationMs, 1960u);
    EXPECT_EQ(info.start.wYear, 2013);
    EXPECT_EQ(info.start.wHour, 10);
    EXPECT_EQ(info.framesPerSecond, 25);  // mask 07: the digit 0 gives no rate
    TerminalInfo terminal{};
    EXPECT_EQ(FENU_FEGetTerminalInfo(handle, &terminal), 0);
    EXPECT_STREQ(terminal.driver, "Demo Driver");
    EXPECT_STREQ(terminal.text2, "Unit 7");
    EXPECT_EQ(std::string(terminal.text5, 7), "Fleet A");
    IONameBlock names{};
    EXPECT_EQ(FENU_FEGetIOName(handle, &names), 1);  // names handed on, flag left clear
    EXPECT_STREQ(names.names[7], "Spare");
    WAVEFORMATEX format{};
    int bytes = 0, codec = 0, variant = 0;
    FENU_FEGetWaveFormat(handle, &format, &bytes, &codec, &variant);
    EXPECT_EQ(codec, 3);
    EXPECT_EQ(variant, 1);

    // Indexed by frame type: 0 key video, 1 other video, 2 sound, 3 info. The ASSERT_LT below
    // keeps the index inside the array.
    int counts[4] = {};
    uint64_t lastVideo = 0;
    const std::string stream = Home() + "/channel.h264";
    std::ofstream video(stream, std::ios::binary | std::ios::trunc);
    for (const Read& r : ReadAll(handle)) {
      if (r.type <= 1) video.write(reinterpret_cast<const char*>(r.data.data()), r.data.size());
      ASSERT_LT(r.type, 4u);
      ++counts[r.type];
      if (r.type <= 1) {
        EXPECT_GE(r.timeStamp, lastVideo);
        lastVideo = r.timeStamp;
        ASSERT_GE(r.data.size(), 4u);
        EXPECT_EQ(r.data[0] | r.data[1], 0);  // Annex B start code
      }
      if (r.type == 2) {
        EXPECT_EQ(r.data.size() % 104, 0u);
      }
      if (r.type == 3) {
        // A decoded info frame: four leading bytes, the first telling what is present, then one
        // GpsRecord.
        ASSERT_EQ(r.data.size(), 4 + sizeof(GpsRecord));
        EXPECT_EQ(r.data[0], kInfoHasGps);
      }
    }
    // Two seconds at 10 frames a second: a key frame starts each second, leaving 20 - 2 = 18
    // others. Sound blocks start 40 ms apart, 2000 / 40 = 50 of them, the last at 49 * 40 = 1960
    // ms, hence the duration above.
    EXPECT_EQ(counts[0], 2) << channel;
    EXPECT_EQ(counts[1], 18) << channel;
    EXPECT_EQ(counts[2], 50) << channel;
    EXPECT_EQ(counts[3], 2) << channel;  // written with channel 0, read on every channel
    EXPECT_EQ(lastVideo, kStart + 1900000);
    FENU_FECloseFile(handle);
    // Closing writes out what the stream still buffers; ffprobe could otherwise see a shorter
    // file.
    video.close();
    EXPECT_EQ(FramesFfprobeDecodes(stream), "20") << channel;
  }
}

TEST(KrelPlugin, SeeksToTheBoundChannelsKeyFrames) {
  const GeneratedRecording& first = Medium().recordings.at(0);
  FENU_HANDLE handle = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(first.path.c_str(), 2, nullptr, 0, 0, &handle), 0);
  const std::vector<Read> all = ReadAll(handle);

  // Key frames stand at 0 s and 1 s. A seek to 1.5 s lands on the last one not later, at 1 s.
  EXPECT_EQ(FENU_FESeekIFrame(handle, kStart + 1500000), 0);
  std::vector<Read> next = ReadAll(handle, 1);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].type, 0u);
  EXPECT_EQ(next[0].timeStamp, kStart + 1000000);

  // 0.9 s leads back to the key frame at 0 s. The next read must return that same frame, since
  // asking for its time must not use it up.
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(handle, kStart + 900000), kStart);
  next = ReadAll(handle, 1);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].timeStamp, kStart);
  const auto firstKey =
      std::find_if(all.begin(), all.end(), [](const Read& r) { return r.type == 0; });
  ASSERT_NE(firstKey, all.end());
  EXPECT_EQ(next[0].data, firstKey->data);

  FrameRecord frame{}, info{};
  ASSERT_EQ(FENU_FEBackwardIFrame(handle, &frame, &info), 0);  // the next key frame
  EXPECT_EQ(frame.type, 0u);
  EXPECT_EQ(frame.timeStamp, kStart + 1000000);
  // The key frame at 1 s was the last, so nothing is left. ForwardIFrame below answers 1 at any
  // position.
  EXPECT_EQ(FENU_FEBackwardIFrame(handle, &frame, &info), 1);
  EXPECT_EQ(FENU_FEForwardIFrame(handle, &frame, &info), 1);

  ASSERT_EQ(FENU_FESeekBegin(handle), 0);
  const std::vector<Read> again = ReadAll(handle);
  ASSERT_EQ(again.size(), all.size());
  EXPECT_TRUE(std::equal(again.begin(), again.end(), all.begin(), [](const Read& a, const Read& b) {
    return a.timeStamp == b.timeStamp && a.data == b.data;
  }));
  FENU_FECloseFile(handle);

  // A channel without key frames cannot seek, and says so.
  const std::string path = Home() + "/H20130506-100000N00-03.krel";
  // Channel 1 is in the mask but its one video frame is no key frame, so it opens and only seeking
  // fails.
  WriteKrel(path, 0x03, {{0, krel::kKindKeyVideo, kStart, 10}, {1, krel::kKindVideo, kStart, 10}});
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 1, nullptr, 0, 0, &handle), 0);
  EXPECT_EQ(FENU_FESeekIFrame(handle, kStart), 1);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(handle, kStart), 0u);
  FENU_FECloseFile(handle);
  EXPECT_EQ(FENU_FEOpenFile(path.c_str(), 2, nullptr, 0, 0, &handle), 1);  // not in the mask
}

// A short frame of another channel must not shrink the buffer for the next
// one; frames longer than the first buffer, of either channel, are read
// whole. A frame longer than the bound, of any channel, ends the reading.
TEST(KrelPlugin, LongFramesAreReadWholeUpToTheBound) {
  const std::string path = Home() + "/H20130506-100000N00-03.krel";
  // On the way to its 200-byte frame channel 0 meets two long ones, 600000 bytes of its own and
  // 2000000 of channel 1; the second must be read whole as well before it can be passed over.
  WriteKrel(path, 0x03,
            {{0, krel::kKindKeyVideo, kStart, 100},
             {1, krel::kKindKeyVideo, kStart, 10},
             {0, krel::kKindVideo, kStart + 1, 1000},
             {0, krel::kKindVideo, kStart + 2, 600000},
             {1, krel::kKindVideo, kStart + 2, 2000000},
             {0, krel::kKindVideo, kStart + 3, 200},
             {0, krel::kKindVideo, kStart + 4, 512000},
             {1, krel::kKindVideo, kStart + 5, kMaxFrameBytes + 1},
             {0, krel::kKindVideo, kStart + 6, 300}});
  // The frame of kMaxFrameBytes + 1 belongs to channel 1, yet channel 0 stops there as well: its
  // last frame of 300 bytes is absent here.
  const std::vector<size_t> expected[] = {{100, 1000, 600000, 200, 512000}, {10, 2000000}};
  for (int channel : {0, 1}) {
    SCOPED_TRACE(channel);
    FENU_HANDLE handle = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), channel, nullptr, 0, 0, &handle), 0);
    const std::vector<Read> frames = ReadAll(handle);
    ASSERT_EQ(frames.size(), expected[channel].size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].data, std::vector<uint8_t>(expected[channel][i],
                                                     static_cast<uint8_t>(expected[channel][i])));
    }
    // The end is lasting: the too long frame stays the next one, so reading again gets nothing.
    EXPECT_EQ(ReadAll(handle).size(), 0u);
    FENU_FECloseFile(handle);
  }
}

// Cut-off and damaged recordings fail to open or end early; ASan checks that
// no read leaves its buffer.
TEST(KrelPlugin, TruncatedAndCorruptFilesFailOrEndEarly) {
  const GeneratedRecording& first = Medium().recordings.at(0);
  std::ifstream in(first.path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  const std::string path = Home() + "/H20130506-100000N00-07.krel";
  size_t opened = 0;
  // Runs one damaged copy through checking, opening, reading, seeking and reading again. Most
  // results are ignored: what counts is that each call returns and that the first reading yields
  // no more frames than the whole file had.
  auto check = [&](const std::vector<char>& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), content.size());
    TerminalInfo terminal;
    IONameBlock names;
    FENU_CheckFile(path.c_str(), nullptr, 0, 0, &terminal, &names);
    FENU_HANDLE handle = nullptr;
    if (FENU_FEOpenFile(path.c_str(), 1, nullptr, 0, 0, &handle) != 0) return;
    ++opened;
    // Three channels with 20 video and 50 sound frames each, plus 2 info frames: 3 * 70 + 2 = 212.
    EXPECT_LE(ReadAll(handle).size(), 212u);  // every frame of the file
    FENU_FESeekIFrameAndGetPts(handle, kStart + 1500000);
    ReadAll(handle);
    FENU_FECloseFile(handle);
  };
  // About 250 cuts spread over the file, starting with an empty one. The lower bound of 1 keeps
  // the loop moving for a file under 250 bytes.
  const size_t step = std::max<size_t>(1, bytes.size() / 250);
  for (size_t cut = 0; cut < bytes.size(); cut += step)
    check(std::vector<char>(bytes.begin(), bytes.begin() + cut));
  // A fixed seed repeats the same damage on each run with the same C library.
  srand(7);
  for (int round = 0; round < 250; ++round) {
    std::vector<char> content = bytes;
    // The xor value is 1 to 255 and never 0, so that each flip changes the byte it hits.
    for (int flips = 0; flips < 4; ++flips)
      content[rand() % content.size()] ^= static_cast<char>(1 + rand() % 255);
    check(content);
  }
  EXPECT_GT(opened, 250u);  // most cuts keep the header and some frames

  std::vector<char> cut(bytes.begin(), bytes.begin() + 2000);  // inside the header
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(cut.data(), cut.size());
  FENU_HANDLE handle = nullptr;
  // 2000 bytes fall short of the 2048 of the header, so opening must fail and not deliver an empty
  // recording.
  EXPECT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &handle), 1);
}

}  // namespace
