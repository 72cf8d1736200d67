// The plug-in over small hand-made files: user blocks of every length, check
// lengths, frames that do not fit, naming and set rules, duration filter,
// event logs that promise more than they hold, and an ASF file of ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/asf/asf_objects.h"
#include "platform/avi/avi_api.h"
#include "platform/core/frame_limits.h"
#include "plugins/asfavi/tests/asfavi_test_support.h"

namespace fs = std::filesystem;

namespace {

// A user block: start 2013-01-02 03:04:05, device texts, flags, eight names
// when flags bit 0, and the key check (n, plain, scrambled with password).
std::vector<uint8_t> UserBlock(uint8_t flags, uint32_t n, const std::string& password) {
  // The block ends with the check: 4 bytes of length, 32 plain and 32 scrambled. With flags bit 0
  // set it starts at 296 behind the names, and 296 + 68 = 364 fills the block exactly. Without the
  // bit it starts at 116 and overwrites names written there before, so the names must be written
  // first.
  std::vector<uint8_t> b(364, 0);
  // The year is stored as its distance from 2000, so 13 stands for 2013.
  const uint8_t start[6] = {13, 1, 2, 3, 4, 5};
  std::memcpy(b.data() + 1, start, 6);
  // Copies 19 characters, "Driver Name Is Long", without a closing zero; the zeroed block supplies
  // it. The tests expect this shortened text.
  std::memcpy(b.data() + 68, "Driver Name Is Long Enough", 19);
  b[108] = flags;
  for (int i = 0; i < 8; ++i)
    std::snprintf(reinterpret_cast<char*>(b.data()) + 116 + 20 * i, 20, "in%d", i + 1);
  uint8_t* check = b.data() + ((flags & 1) ? 296 : 116);
  std::memcpy(check, &n, 4);
  for (uint32_t i = 0; i < 32; ++i) {
    check[4 + i] = static_cast<uint8_t>(i + 1);
    // Adds the password's letters in turn, modulo 256, starting over at its end: with "abc" the
    // first byte is 1 + 97 = 98. An empty password adds nothing and must not reach the modulo by
    // its size.
    check[36 + i] =
        static_cast<uint8_t>(i + 1 + (password.empty() ? 0 : password[i % password.size()]));
  }
  return b;
}

// A name that fits the naming rule, with the hyphen at index 9 behind the letter and the date.
const std::string kName = "A20130102-03040500N1P0.264";

// Writes a key frame at 0 ms and another frame at 40 ms when no frames are given, so an empty
// recording cannot be asked for. The file name is fixed: a second call with the same folder
// replaces the file, so close its handle first.
fs::path Tiny(const std::string& folder, const std::vector<uint8_t>& block,
              std::vector<TinyFrame> frames = {}) {
  if (frames.empty()) frames = {{1, 0, true, KeyFrameBytes(40)}, {1, 40, false, KeyFrameBytes(20)}};
  const fs::path path = TestFolder(folder) / kName;
  WriteTinyAsf(path, block, frames);
  return path;
}

// An ".avi" recording of video frames alone: (key, length) each.
fs::path TinyAvi(const std::string& folder, const std::vector<std::pair<bool, size_t>>& frames) {
  const fs::path path = TestFolder(folder) / "A20130102-03040500N1P0.avi";
  AVI_HANDLE w = AW_OpenFile(path.c_str());
  const AviVideoExtra extra{0x34363248, 25};
  // The index and the video parameters are set before the header is written, and frames follow
  // after it. A failure in any of these steps aborts, as the test would otherwise judge a file
  // that was not made as planned.
  if (!w || AW_set_index(w, 1) != 0 || AW_Set_Video(w, 64, 48, 0, 0, &extra) != 0 ||
      AW_WriteHeader(w, 0, 0) != 0) {
    std::abort();
  }
  for (const auto& [key, length] : frames) {
    const std::vector<uint8_t> data = KeyFrameBytes(length);
    AW_WriteFrame(w, data.data(), static_cast<uint32_t>(length), kAviWriteVideo, key, 0, 0);
  }
  AW_CloseFile(w);
  return path;
}

// A list of one password. The zeroed entry keeps a closing zero even when the text is cut.
std::vector<PasswordEntry> List(const char* text) {
  PasswordEntry e{};
  std::strncpy(e.text, text, sizeof(e.text) - 1);
  return {e};
}

TEST(UserBlock, LengthsAndFlagsDecideWhatIsRead) {
  const std::vector<PasswordEntry> pw = List("abc");
  // Flags 3 announce both names and encryption. A check length of 0 compares no bytes, so any
  // password list fits; the cut blocks below are made from this one.
  const std::vector<uint8_t> full = UserBlock(3, 0, "");
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    // These are the expected return values of opening, of the terminal info and of the names,
    // where 0 means success. The last two are not looked at when opening fails.
    int result, terminal, names;
  } cases[] = {
      {"107 bytes: nothing read", {full.begin(), full.begin() + 107}, 0, 1, 1},
      {"108 bytes: texts only", {full.begin(), full.begin() + 108}, 0, 0, 1},
      {"109 bytes, flags 3: the flags count from 116", {full.begin(), full.begin() + 109}, 0, 0, 1},
      {"115 bytes, flags 3: the flags count from 116", {full.begin(), full.begin() + 115}, 0, 0, 1},
      {"flags 3, check length 0: every list fits", full, 0, 0, 0},
      {"names announced, block cut", {full.begin(), full.begin() + 200}, 1, 0, 0},
      {"encrypted, check block cut", {full.begin(), full.begin() + 320}, 1, 0, 0},
      {"check length 33", UserBlock(2, 33, "abc"), 1, 0, 0},
      {"check length 32, fitting password", UserBlock(2, 32, "abc"), 0, 0, 1},
  };
  for (const auto& c : cases) {
    // Names the case in any failure inside the loop, as all the cases share the same checks and
    // the same file.
    SCOPED_TRACE(c.what);
    const fs::path path = Tiny("block", c.block);
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, pw.data(), 1, 1, &h), c.result);
    if (c.result != 0) continue;
    TerminalInfo t{};
    IONameBlock n{};
    EXPECT_EQ(FENU_FEGetTerminalInfo(h, &t), c.terminal);
    EXPECT_EQ(FENU_FEGetIOName(h, &n), c.names);
    FileInfo info{};
    FENU_FEGetFileInfo(h, &info);
    // The start time and the device texts are accepted or left out together: 107 bytes give year 0
    // and 108 bytes give 2013.
    EXPECT_EQ(+info.start.wYear, c.terminal == 0 ? 2013 : 0);
    if (c.terminal == 0) {
      EXPECT_STREQ(t.driver, "Driver Name Is Long");
    }
    if (c.names == 0) {
      EXPECT_STREQ(n.names[7], "in8");
    }
    FENU_FECloseFile(h);
  }
}

// A key frame shorter than the check length is de-scrambled as far as it
// goes; the first four bytes become a start code; other frames stay.
TEST(UserBlock, KeyFramesShorterThanTheCheckLengthDescrambleSafely) {
  std::vector<uint8_t> key = KeyFrameBytes(10), other = KeyFrameBytes(12);
  std::vector<uint8_t> scrambled = key;
  const std::string pw = "abc";
  // Scrambles all ten bytes, the start code included, with the letters in the same turn as in the
  // user block. The check length of 32 is larger than the frame, so the reader has to stop at the
  // frame's end.
  for (size_t i = 0; i < scrambled.size(); ++i)
    scrambled[i] = static_cast<uint8_t>(scrambled[i] + pw[i % 3]);
  const fs::path path =
      Tiny("short", UserBlock(2, 32, pw), {{1, 0, true, scrambled}, {1, 40, false, other}});
  const std::vector<PasswordEntry> list = List("abc");
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, list.data(), 1, 1, &h), 0);
  EXPECT_EQ(ReadOne(h).data, key);
  // This frame was stored plain, so it must come back unchanged although the recording is
  // encrypted.
  EXPECT_EQ(ReadOne(h).data, other);
  FENU_FECloseFile(h);
}

// Frames longer than the first buffer are read whole, and frames too short
// for what they announce never leave their buffers; a frame longer than the
// bound ends the reading.
TEST(Frames, LongOrShortFramesNeverLeaveTheirBuffers) {
  const fs::path path = Tiny("large", {},
                             {{1, 0, true, KeyFrameBytes(512001)},
                              {3, 0, false, {8, 0}},  // announces GPS it does not hold
                              {1, 40, false, {0, 0}},
                              {1, 80, false, KeyFrameBytes(2000000)},
                              {1, 120, true, KeyFrameBytes(kMaxFrameBytes + 1)},
                              {1, 160, false, KeyFrameBytes(10)}});
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 1, &h), 0);
  const std::vector<ReadFrameCopy> frames = ReadAllFrames(h);
  // Six frames were written and four come back. The fifth is one byte over the bound and ends the
  // reading, so the valid 10-byte frame behind it is not reached.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].data, KeyFrameBytes(512001));
  EXPECT_EQ(frames[1].type, kFrameInfo);
  // The two stored bytes announce a part that is not there, and the reader answers with a header
  // of four zero bytes in place of the announced data.
  EXPECT_EQ(frames[1].data, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(frames[2].data.size(), 2u);
  EXPECT_EQ(frames[3].data, KeyFrameBytes(2000000));
  // Reading stays at its end: another try after the oversized frame must not continue with the
  // frame behind it.
  EXPECT_TRUE(ReadAllFrames(h).empty());
  FENU_FECloseFile(h);
}

TEST(Frames, LongAviFramesAreReadWholeUpToTheBound) {
  const fs::path path = TinyAvi(
      "large-avi", {{true, 512001}, {false, 2000000}, {true, kMaxFrameBytes + 1}, {false, 10}});
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 1, &h), 0);
  const std::vector<ReadFrameCopy> frames = ReadAllFrames(h);
  // The same bound holds for the AVI reader: the two long frames come whole, the third is one byte
  // too long, and the 10-byte frame after it is not returned.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].data, KeyFrameBytes(512001));
  EXPECT_EQ(frames[1].data, KeyFrameBytes(2000000));
  EXPECT_TRUE(ReadAllFrames(h).empty());
  FENU_FECloseFile(h);
}

TEST(Frames, TimeStampsAndDurationsFollowTheFrameTimeScale) {
  // Frames at 0, 40 ms and 71,999 s: time stamps 0, 40,000 and the last
  // frame's, which ends the recording.
  const fs::path path = Tiny("times", {},
                             {{1, 0, true, KeyFrameBytes(40)},
                              {1, 40, false, KeyFrameBytes(20)},
                              {1, 71999000, true, KeyFrameBytes(30)}});
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 1, &h), 0);
  FileInfo info{};
  FENU_FEGetFileInfo(h, &info);
  // The duration is 71,999,000 ms. The same moment as a time stamp is 71,999,000,000 microseconds,
  // which no longer fits in 32 bits.
  EXPECT_EQ(+info.durationMs, 71999000u);
  EXPECT_EQ(ReadOne(h).timeStamp, 0u);
  EXPECT_EQ(ReadOne(h).timeStamp, 40000u);
  // One microsecond before the last key frame the seek falls back to the first one at 0, since the
  // frame at 40 ms is no key frame. The exact time stamp lands on the last.
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, 71999000000ull - 1), 0u);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, 71999000000ull), 71999000000ull);
  FENU_FECloseFile(h);
}

// Sets a 64-bit field of the file's properties object.
void SetFileProperty(const fs::path& path, size_t offset, uint64_t value) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<uint8_t> head(4096);
  file.read(reinterpret_cast<char*>(head.data()), head.size());
  // The object is looked for by its identifier in the first 4096 bytes, and the offset counts from
  // the start of that identifier. In a shorter file the rest of the buffer stays zero.
  const auto at = std::search(head.begin(), head.end(), asf::kFilePropertiesObject.begin(),
                              asf::kFilePropertiesObject.end());
  ASSERT_NE(at, head.end());
  // Reading past the end of a small file sets the stream's error state, and the seek and write
  // below would then do nothing.
  file.clear();
  file.seekp((at - head.begin()) + offset);
  file.write(reinterpret_cast<const char*>(&value), sizeof(value));
}

constexpr size_t kPlayDurationAt = 64;  // 100-ns units
constexpr size_t kPrerollAt = 80;       // milliseconds

// A hostile play duration: the time scale's seconds (the duration plus 10 s)
// must fit FileInfo's milliseconds once the library's 9 s are taken off. The
// recording still lasts from its first to its last picture.
TEST(Frames, PlayDurationsThatAreNoTimeRefuseTheOpen) {
  // 4,294,967 s are 4,294,967,000 ms, just within 32 bits; one second more goes over. The third
  // value is the largest number of whole seconds whose count of 100-ns units still fits in 64
  // bits, so it tests the multiplication too.
  const struct {
    uint64_t seconds;  // on the time scale
    int result;
    uint32_t durationMs;
  } cases[] = {{4294967, 0, 40u}, {4294968, 1, 0}, {UINT64_MAX / 10000000, 1, 0}};
  for (const auto& c : cases) {
    const fs::path path = Tiny("duration", {});
    // The reader adds 10 s to the stored duration, so they are taken off here to reach the wanted
    // seconds on its time scale.
    SetFileProperty(path, kPlayDurationAt, (c.seconds - 10) * 10000000);
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 1, &h), c.result) << c.seconds;
    if (c.result != 0) continue;
    FileInfo info{};
    FENU_FEGetFileInfo(h, &info);
    EXPECT_EQ(uint32_t{info.durationMs}, c.durationMs);
    FENU_FECloseFile(h);
  }
}

// A seek takes an absolute time stamp T and lands on the key frame whose time
// stamp is at or before T (the first key frame when none is): the frame time
// is T / 1000 + 10,000 ms whatever the recording's first time stamp, which is
// not subtracted first. Key frames every second, other frames between them.
TEST(Frames, AbsoluteSeeksWhereverTheFirstFrameLies) {
  // In the third case key frames are presented at 0, 1000, 2000 and 3000 ms, and the preroll moves
  // them to -2500, -1500, -500 and 500 ms. A seek to 500,000 lands on the last one. A seek to
  // 499,999 lands on the one at -500 ms, whose time stamp is given as 0, as none can be negative.
  const struct {
    const char* what;
    uint64_t prerollMs;
    uint32_t firstMs;  // presentation time of the first frame
    uint64_t firstTimeStamp;
    std::vector<std::pair<uint64_t, uint64_t>> seeks;  // T, key frame time stamp
  } cases[] = {
      {"first frame 3 s after time zero",
       0,
       3000,
       3000000,
       {{4500000, 4000000}, {2000000, 3000000}, {0, 3000000}, {99000000, 6000000}}},
      {"preroll 1 s, first frame 2 s after time zero",
       1000,
       3000,
       2000000,
       {{2000000, 2000000}, {3999999, 3000000}, {1999999, 2000000}}},
      {"preroll 2.5 s, first frame before time zero",
       2500,
       0,
       0,
       {{0, 0}, {1600000, 500000}, {500000, 500000}, {499999, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TinyFrame> frames;
    // Eight frames 500 ms apart, every second one a key frame counted from the first frame, so the
    // pattern does not shift with firstMs.
    for (uint32_t t = c.firstMs; t < c.firstMs + 4000; t += 500)
      frames.push_back({1, t, (t - c.firstMs) % 1000 == 0, KeyFrameBytes(30)});
    const fs::path path = Tiny("preroll", {}, frames);
    // The preroll is changed in the finished file, so the frames keep the presentation times they
    // were written with.
    SetFileProperty(path, kPrerollAt, c.prerollMs);
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 1, &h), 0);
    FileInfo info{};
    FENU_FEGetFileInfo(h, &info);
    EXPECT_EQ(uint64_t{info.firstTimeStamp}, c.firstTimeStamp);
    for (const auto& [target, landing] : c.seeks) {
      EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, target), landing) << target;
      // The time stamp returned by the seek must be that of the frame read next, or a player would
      // show a wrong position.
      const ReadFrameCopy next = ReadOne(h);
      EXPECT_EQ(next.timeStamp, landing) << target;
      EXPECT_EQ(next.type, kFrameKeyVideo) << target;
    }
    FENU_FECloseFile(h);
  }
  // A preroll beyond the 32-bit presentation times is no time.
  const fs::path path = Tiny("preroll", {});
  // 2 to the power of 32 is one more than the largest 32-bit time, so the open must fail and leave
  // no handle to close.
  SetFileProperty(path, kPrerollAt, uint64_t{1} << 32);
  FENU_HANDLE h = nullptr;
  EXPECT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 1, &h), 1);
}

struct SetCopy {
  std::vector<std::string> names;
  std::vector<int> channels;
};

// Copies names without their folders, so the expected values do not depend on where the test
// folder lies. It returns 0 and the search goes on.
int Collect(const ChannelSetRecord* set, void* user) {
  SetCopy copy;
  for (int i = 0; i < set->count; ++i) {
    copy.names.push_back(fs::path(set->paths[i]).filename().string());
    copy.channels.push_back(set->channels[i]);
  }
  static_cast<std::vector<SetCopy>*>(user)->push_back(copy);
  return 0;
}

// The second video frame's time sets the duration. Padding adds one frame on the audio stream,
// which makes the file larger without moving the last picture.
void Recording(const fs::path& folder, const std::string& name, uint32_t lastMs = 4000,
               size_t padding = 0) {
  std::vector<TinyFrame> frames = {{1, 0, true, KeyFrameBytes(40)},
                                   {1, lastMs, false, KeyFrameBytes(20)}};
  if (padding) frames.push_back({2, 0, false, std::vector<uint8_t>(padding, 7)});
  WriteTinyAsf(folder / name, {}, frames);
}

TEST(Naming, NamesAndSetsFollowThePrefixRule) {
  // The rule covers the ending as well as the digits: ".264" passes, and ".2644" with one
  // character more does not.
  EXPECT_EQ(FENU_CheckFileName("/m/A20130102-100000xxN1P0.264"), 0);
  EXPECT_EQ(FENU_CheckFileName("/m/A2013010-2100000xxN1P0.264"), 1);  // '-' at 8
  EXPECT_EQ(FENU_CheckFileName("/m/A20130102-100000xxN1P0.2644"), 1);

  const fs::path day = TestFolder("sets");
  Recording(day, "A20130102-100000xxN1P0.264");
  Recording(day, "A20130102-100000xxN2P0.264");
  // The shared prefix is 16 characters long and ends before "xx" or "yy", so this file belongs to
  // the first group, where channel 1 is already taken.
  Recording(day, "A20130102-100000yyN1P0.264");     // same channel again: in no set
  Recording(day, "A20130102-100500xxA3A0.264");     // alone: channel 0
  Recording(day, "A20130102-101000xxN19a.264");
  std::vector<SetCopy> sets;
  FENU_SearchFile(day.c_str(), &sets, Collect);
  // The sets are the pair at 10:00, the single file at 10:05 and the single file at 10:10; the
  // repeated channel opens no fourth one.
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].names,
            (std::vector<std::string>{"A20130102-100000xxN1P0.264", "A20130102-100000xxN2P0.264"}));
  EXPECT_EQ(sets[0].channels, (std::vector<int>{0, 1}));
  EXPECT_EQ(sets[1].names, (std::vector<std::string>{"A20130102-100500xxA3A0.264"}));
  EXPECT_EQ(sets[1].channels, (std::vector<int>{0}));

  FENU_HANDLE h = nullptr;
  FileInfo info{};
  ASSERT_EQ(FENU_FEOpenFile((day / "A20130102-100500xxA3A0.264").c_str(), 0, nullptr, 0, 1, &h), 0);
  FENU_FEGetFileInfo(h, &info);
  EXPECT_EQ(+info.framesPerSecond, 10);  // 'A'
  EXPECT_EQ(+info.start.wYear, 0);       // no user block: no start (sets take it from the name)
  FENU_FECloseFile(h);

  sets.clear();
  // Starting from the second member must still give both files in channel order. The name with "B"
  // fits the rule but no such file was made, so that search answers 1.
  EXPECT_EQ(FENU_SearchMatchFile((day / "A20130102-100000xxN2P0.264").c_str(), &sets, Collect), 0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].channels, (std::vector<int>{0, 1}));
  EXPECT_EQ(FENU_SearchMatchFile((day / "B20130102-100000xxN2P0.264").c_str(), &sets, Collect), 1);
}

// Durations above 20 hours drop the set; a negative one (a damaged length)
// keeps only members larger than 512,000 bytes, each with its own channel.
TEST(Naming, TheDurationFilterKeepsPathsAndChannelsTogether) {
  const fs::path day = TestFolder("durations");
  // 72,000,000 ms are exactly 20 hours and still allowed; the next file is one second longer.
  // 2,147,490,000 is above 2,147,483,647 and turns negative as a signed 32-bit number.
  Recording(day, "A20130102-110000xxN1P0.264", 72000000);            // kept
  Recording(day, "A20130102-120000xxN1P0.264", 72001000);            // dropped
  Recording(day, "A20130102-130000xxN1P0.264", 2147490000);          // negative, small: dropped
  Recording(day, "A20130102-130000xxN2P0.264", 2147490000, 600000);  // negative, large: kept
  std::vector<SetCopy> sets;
  FENU_SearchFile(day.c_str(), &sets, Collect);
  ASSERT_EQ(sets.size(), 2u);
  // The two files of 13:00 share a group. When the small one is dropped, the other must keep
  // channel 1 and not move to 0, which a filter on the paths alone would get wrong.
  EXPECT_EQ(sets[0].names, (std::vector<std::string>{"A20130102-110000xxN1P0.264"}));
  EXPECT_EQ(sets[1].names, (std::vector<std::string>{"A20130102-130000xxN2P0.264"}));
  EXPECT_EQ(sets[1].channels, (std::vector<int>{1}));
}

// Collects the codes in the order they are reported, so a test can compare the order as well as
// the number.
int CountEvent(const EventRecord* e, void* user) {
  static_cast<std::vector<int>*>(user)->push_back(e->code);
  return 0;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(EventLogs, RecordsAreReadOnlyAsFarAsTheFileGoes) {
  const fs::path day = TestFolder("events");
  std::vector<uint8_t> tesk(32 + 2 * 48, 0);
  // The header promises 100,000 records while the file holds two, so reading must end at the
  // file's end and not at the count.
  const uint32_t count = 100000;
  std::memcpy(tesk.data() + 4, &count, 4);
  const uint32_t records[2][2] = {{10002, 0x0109}, {10001, 0x20002}};
  for (int i = 0; i < 2; ++i) {
    tesk[32 + 48 * i] = 13;
    // Eight bytes fill both fields at once: the class at offset 8 and the value at 12 of the
    // record.
    std::memcpy(tesk.data() + 32 + 48 * i + 8, records[i], 8);
  }
  // Written in capitals, as the log's name is compared without case.
  WriteBytes(day / "TESK.LOG", tesk);
  std::vector<int> codes;
  FENU_SearchEvent((day.string() + "/").c_str(), &codes, CountEvent);
  // The first record alone gives three codes, for bits 0, 3 and 8 of 0x0109; the second gives
  // 2002.
  EXPECT_EQ(codes, (std::vector<int>{1017, 1019, 1001, 2002}));

  // The kind of a newer file comes from its own name, not from its folder.
  const fs::path odd = TestFolder("Alarm_folder");
  // One whole record and ten bytes of another. If the folder's name counted, the file would be
  // read as alarms, and the 42 bytes behind the header would be too few for a 100-byte record, so
  // no event would come.
  std::vector<uint8_t> operations(768 + 32 + 10, 0);
  const uint32_t codesIn[1] = {0x2001E};
  std::memcpy(operations.data() + 768 + 12, codesIn, 4);
  WriteBytes(odd / "Operate_1.bin", operations);
  WriteBytes(odd / "Alarm_2.bin", std::vector<uint8_t>(700, 0));  // header cut short
  codes.clear();
  FENU_SearchEvent((odd.string() + "/").c_str(), &codes, CountEvent);
  // The code 2100 + 30 from the operation file is the only one: the partial record and the alarm
  // file with 700 of 768 header bytes add nothing.
  EXPECT_EQ(codes, (std::vector<int>{2130}));
}

int CollectEvent(const EventRecord* e, void* user) {
  static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(e->kind, e->code);
  return 0;
}

// Every device code at the limits of its range, in both log families: one
// record per case, in a file of its own.
TEST(EventLogs, CodesAtEveryLimitOfBothFamilies) {
  enum Family { kTesk, kAlarmBin, kOperateBin };
  constexpr uint32_t kSystem = 10000, kOperation = 10001, kAlarm = 10002;
  // Most cases stand in pairs, just inside and just outside a range. Two cases guard less obvious
  // points: the measured value 0xFFFFFFFF must be compared unsigned, as a signed -1 would not
  // exceed 0, and 0x30001 must not pass as 0x20001 because of its low bits.
  const struct {
    Family family;
    uint32_t classOrCode;  // tesk.log: the class; newer files: the device code
    uint32_t value;        // tesk.log: the value; alarm files: the measured value
    uint32_t first, second;
    std::vector<std::pair<int, int>> events;
  } cases[] = {
      {kTesk, kAlarm, 1u << 0, 0, 0, {{2, 1017}}},
      {kTesk, kAlarm, 1u << 1, 0, 0, {{2, 1018}}},
      {kTesk, kAlarm, 1u << 2, 0, 0, {}},
      {kTesk, kAlarm, 1u << 3, 0, 0, {{2, 1019}}},
      {kTesk, kAlarm, 1u << 7, 0, 0, {}},
      {kTesk, kAlarm, 1u << 8, 0, 0, {{2, 1001}}},
      {kTesk, kAlarm, 1u << 13, 0, 0, {{2, 1006}}},
      {kTesk, kAlarm, 1u << 14, 0, 0, {}},
      {kTesk,
       kAlarm,
       0xFFFFFFFF,
       0,
       0,
       {{2, 1017},
        {2, 1018},
        {2, 1019},
        {2, 1001},
        {2, 1002},
        {2, 1003},
        {2, 1004},
        {2, 1005},
        {2, 1006}}},
      {kTesk, kOperation, 0, 0, 0, {}},
      {kTesk, kOperation, 1, 0, 0, {{1, 2001}}},
      {kTesk, kOperation, 2, 0, 0, {}},
      {kTesk, kOperation, 3, 0, 0, {}},
      {kTesk, kOperation, 4, 0, 0, {{1, 2004}}},
      {kTesk, kOperation, 24, 0, 0, {{1, 2024}}},
      {kTesk, kOperation, 25, 0, 0, {}},
      {kTesk, kOperation, 0x20001, 0, 0, {}},
      {kTesk, kOperation, 0x20002, 0, 0, {{1, 2002}}},
      {kTesk, kOperation, 0x20003, 0, 0, {{1, 2003}}},
      {kTesk, kOperation, 0x20004, 0, 0, {}},
      {kTesk, kSystem, 0, 0, 0, {}},
      {kTesk, kSystem, 1, 0, 0, {{3, 3001}}},
      {kTesk, kSystem, 3, 0, 0, {{3, 3003}}},
      {kTesk, kSystem, 4, 0, 0, {}},
      {kTesk, 9999, 1, 0, 0, {}},
      {kTesk, 10003, 1, 0, 0, {}},
      {kAlarmBin, 0x10000, 0, 0, 0, {}},
      {kAlarmBin, 0x10001, 0, 0, 0, {{2, 1001}}},
      {kAlarmBin, 0x10008, 0, 0, 0, {{2, 1008}}},
      {kAlarmBin, 0x10009, 0, 0, 0, {}},
      {kAlarmBin, 0x1000A, 0, 0, 0, {}},
      {kAlarmBin, 1101, 0, 0, 0, {}},
      {kAlarmBin, 1102, 0, 0, 0, {{2, 1102}}},
      {kAlarmBin, 1103, 0, 0, 0, {}},
      {kAlarmBin, 0x1000B, 0, 0, 0, {{2, 1101}}},
      {kAlarmBin, 0x1000C, 11, 10, 5, {{2, 1019}}},
      {kAlarmBin, 0x1000C, 10, 10, 5, {{2, 1020}}},
      {kAlarmBin, 0x1000C, 5, 10, 5, {}},
      {kAlarmBin, 0x1000C, 0xFFFFFFFF, 0xFFFFFFFF, 0, {{2, 1020}}},
      {kAlarmBin, 0x1000D, 0, 0, 0, {}},
      {kAlarmBin, 0x1000E, 0, 0, 0, {}},
      {kAlarmBin, 0x1000F, 0, 0, 0, {{2, 1103}}},
      {kAlarmBin, 0x10013, 0, 0, 0, {{2, 1107}}},
      {kAlarmBin, 0x10014, 0, 0, 0, {}},
      {kOperateBin, 0x20000, 0, 0, 0, {}},
      {kOperateBin, 0x20001, 0, 0, 0, {{1, 2101}}},
      {kOperateBin, 0x2001E, 0, 0, 0, {{1, 2130}}},
      {kOperateBin, 0x2001F, 0, 0, 0, {}},
      {kOperateBin, 0x30001, 0, 0, 0, {}},
      {kOperateBin, 1, 0, 0, 0, {}},
  };
  // Writes a field in the host's byte order, the same way the parsers read it with memcpy.
  const auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.family << " 0x" << std::hex << c.classOrCode << " 0x" << c.value);
    const fs::path folder = TestFolder("codes");
    // Empties the folder for each case. A tesk.log left from an earlier case would win over the
    // newer files and hide the one under test.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<uint8_t> file;
    if (c.family == kTesk) {
      file.assign(32 + 48, 0);
      // The count must be 1, as a count of 0 would end the parser's loop before the record is
      // read.
      put(file, 4, 1);
      file[32] = 13;
      put(file, 32 + 8, c.classOrCode);
      put(file, 32 + 12, c.value);
      WriteBytes(folder / "tesk.log", file);
    } else if (c.family == kAlarmBin) {
      file.assign(768 + 100, 0);
      // Within the record the code lies at 4, the time at 8, the two limits at 68 and 72 and the
      // measured value at 76, where AlarmCode and Parse look for them.
      put(file, 768 + 4, c.classOrCode);
      file[768 + 8] = 13;
      put(file, 768 + 68, c.first);
      put(file, 768 + 72, c.second);
      put(file, 768 + 76, c.value);
      WriteBytes(folder / "Alarm_1.bin", file);
    } else {
      file.assign(768 + 32, 0);
      // In operation records the time comes first, at 4, and the code at 12, the other way round
      // from alarm records.
      file[768 + 4] = 13;
      put(file, 768 + 12, c.classOrCode);
      WriteBytes(folder / "Operate_1.bin", file);
    }
    std::vector<std::pair<int, int>> events;
    FENU_SearchEvent((folder.string() + "/").c_str(), &events, CollectEvent);
    EXPECT_EQ(events, c.events);
  }
}

// ffmpeg writes the ASF; the test puts a user block object into its header.
TEST(FfmpegAsf, OurReaderReturnsTheSamePayloads) {
  const fs::path folder = TestFolder("ffmpeg");
  const fs::path source = folder / "source.asf";
  // Three seconds at 25 frames per second give 75 packets. Without B-frames the stored order is
  // the display order, and -g 25 allows at most 25 frames from one key frame to the next. The
  // filter removes units of type 6, the H.264 supplemental information.
  const std::string encode =
      "ffmpeg -v error -y -f lavfi -i testsrc=size=96x64:rate=25 -t 3 -c:v libx264 -bf 0 -g 25 "
      "-bsf:v filter_units=remove_types=6 -f asf '" +
      source.string() + "'";
  ASSERT_EQ(std::system(encode.c_str()), 0);
  // Copies the packets without encoding them again, so the raw file is the payloads joined
  // together and can be compared byte for byte.
  ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + source.string() +
                         "' -map 0:v -c copy -f rawvideo '" + (folder / "video.raw").string() + "'")
                            .c_str()),
            0);
  std::ifstream in(source, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint8_t> object = {0x52, 0x3C, 0x7F, 0x8A, 0x6B, 0x0E, 0x1A, 0x4D,
                                 0x9C, 0x35, 0x5E, 0x21, 0xB7, 0xD0, 0x4F, 0x66};
  const std::vector<uint8_t> block = UserBlock(0, 0, "");
  // An ASF object starts with a 16-byte identifier and a 64-bit size that counts itself and the
  // identifier: 24 + 364 = 388.
  const uint64_t objectSize = 24 + block.size();
  object.insert(object.end(), reinterpret_cast<const uint8_t*>(&objectSize),
                reinterpret_cast<const uint8_t*>(&objectSize) + 8);
  object.insert(object.end(), block.begin(), block.end());
  uint64_t headerSize;
  uint32_t objects;
  std::memcpy(&headerSize, bytes.data() + 16, 8);
  std::memcpy(&objects, bytes.data() + 24, 4);
  // The header object stores its own size at 16 and the number of objects inside it at 24. Both
  // must grow with the new object, or a reader would take the wrong place for the end of the
  // header.
  headerSize += object.size();
  ++objects;
  std::memcpy(bytes.data() + 16, &headerSize, 8);
  std::memcpy(bytes.data() + 24, &objects, 4);
  // The first inner object begins at byte 30, behind identifier, size, count and two more bytes.
  // Inserting there leaves the two fields changed above where they are.
  bytes.insert(bytes.begin() + 30, object.begin(), object.end());
  const fs::path recording = folder / "A20130102-03040500N1P0.264";
  WriteBytes(recording, bytes);

  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(recording.c_str(), 0, nullptr, 0, 1, &h), 0);
  TerminalInfo t{};
  // Shows that the inserted object was found and read as a user block, before any frames are
  // compared.
  EXPECT_EQ(FENU_FEGetTerminalInfo(h, &t), 0);
  EXPECT_STREQ(t.driver, "Driver Name Is Long");
  std::vector<uint8_t> video;
  int packets = 0;
  for (const ReadFrameCopy& f : ReadAllFrames(h)) {
    // Joins the video payloads in reading order, as the raw file holds them, and counts them for
    // the packet check.
    if (f.type > kFrameVideo) continue;
    video.insert(video.end(), f.data.begin(), f.data.end());
    ++packets;
  }
  FENU_FECloseFile(h);
  std::ifstream raw(folder / "video.raw", std::ios::binary);
  const std::vector<uint8_t> expected((std::istreambuf_iterator<char>(raw)), {});
  EXPECT_EQ(packets, 75);
  // Compared as a single truth value, so a mismatch does not print both streams.
  EXPECT_TRUE(video == expected);
  // ffprobe must still accept the changed file and find as many packets, which also checks that
  // the edited header is consistent.
  EXPECT_EQ(std::atoi(RunCommand("ffprobe -v error -select_streams v -count_packets -show_entries "
                                 "stream=nb_read_packets "
                                 "-of csv=p=0 '" +
                                 recording.string() + "'")
                          .c_str()),
            packets);
}

}  // namespace
