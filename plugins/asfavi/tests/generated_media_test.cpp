// The plug-in over media of the sample-medium generator: recordings open,
// read, seek and group into sets as the recorders' files do, ffprobe agrees
// on the packets, and encrypted recordings need the fitting password.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "plugins/asfavi/tests/asfavi_test_support.h"
#include "tools/medium/event_log_writer.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;

namespace {

// Base options for both fixtures. Two channels, two periods and two formats give the four sets of
// two files that the grouping test counts; the encrypted fixture narrows these options.
MediumOptions SmallMedium(const fs::path& root) {
  MediumOptions o;
  o.root = root.string();
  o.channels = 2;
  o.seconds = 3;
  o.periods = 2;
  o.width = 96;
  o.height = 64;
  o.formats = {"264", "avi"};
  o.eventLogs = "tesk";
  return o;
}

// The medium is generated once and shared by the suite's tests. The device event test deletes a
// day's tesk.log, so a new test must not count on finding that file.
class GeneratedMedia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(GenerateMedium(SmallMedium(TestFolder("medium")), medium_, &error)) << error;
  }
  // Returns a reference into medium_, which stays valid as long as the recordings are not changed.
  // A combination that was not generated aborts the test program, as there is nothing to refer to.
  static const GeneratedRecording& Recording(const std::string& format, int channel, int period) {
    for (const GeneratedRecording& r : medium_.recordings) {
      if (r.format == format && r.info.channel == channel && r.info.period == period) return r;
    }
    std::abort();
  }
  static MediumResult medium_;
};
MediumResult GeneratedMedia::medium_;

size_t CountType(const std::vector<ReadFrameCopy>& frames, uint32_t type) {
  return std::count_if(frames.begin(), frames.end(),
                       [&](const ReadFrameCopy& f) { return f.type == type; });
}

// The container is named with -f because the ".264" extension does not tell that the file is ASF.
// When ffprobe fails or is absent, the output is empty, atoi gives 0 and the comparison with the
// frame count fails.
int FfprobeVideoPackets(const std::string& path, const char* format) {
  return std::atoi(
      RunCommand(
          std::string("ffprobe -v error -f ") + format +
          " -select_streams v -count_packets -show_entries stream=nb_read_packets -of csv=p=0 '" +
          path + "'")
          .c_str());
}

TEST_F(GeneratedMedia, Asf264OpensWithItsUserBlockAndReadsEveryFrame) {
  const GeneratedRecording& r = Recording("264", 1, 1);
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(r.path.c_str(), 1, nullptr, 0, 1, &h), 0);
  FileInfo info{};
  FENU_FEGetFileInfo(h, &info);
  // Three seconds at 25 frames per second are 75 pictures, the last one at 74 * 40 = 2960 ms. The
  // unary plus passes a copy of the field, as EXPECT_EQ binds references and a packed field would
  // not allow that.
  EXPECT_EQ(+info.durationMs, 2960u);  // to the last picture
  EXPECT_EQ(+info.framesPerSecond, 25);
  EXPECT_EQ(+info.firstTimeStamp, 0u);
  EXPECT_EQ(+info.start.wHour, r.info.start.wHour);
  EXPECT_EQ(+info.start.wMinute, r.info.start.wMinute);
  EXPECT_EQ(+info.start.wSecond, r.info.start.wSecond);
  TerminalInfo terminal{};
  EXPECT_EQ(FENU_FEGetTerminalInfo(h, &terminal), 0);
  EXPECT_STREQ(terminal.driver, "Demo Driver");
  EXPECT_EQ(+terminal.watermarkFlags, 1);
  IONameBlock names{};
  EXPECT_EQ(FENU_FEGetIOName(h, &names), 0);
  EXPECT_STREQ(names.names[7], "Aux");

  const std::vector<ReadFrameCopy> frames = ReadAllFrames(h);
  // The expected counts come from the generator, so a frame lost or read twice shows up by its
  // type.
  EXPECT_EQ(CountType(frames, kFrameKeyVideo) + CountType(frames, kFrameVideo),
            static_cast<size_t>(r.videoFrames));
  EXPECT_EQ(CountType(frames, kFrameKeyVideo), static_cast<size_t>(r.keyFrames));
  EXPECT_EQ(CountType(frames, kFrameAudio), static_cast<size_t>(r.audioRecords));
  EXPECT_EQ(CountType(frames, kFrameInfo), static_cast<size_t>(r.infoFrames));
  for (const ReadFrameCopy& f : frames) {
    if (f.type == kFrameKeyVideo) {
      // A start code followed by 0x67, an H.264 sequence parameter set: decoding can begin at this
      // frame.
      EXPECT_EQ(std::vector<uint8_t>(f.data.begin(), f.data.begin() + 5),
                (std::vector<uint8_t>{0, 0, 0, 1, 0x67}));
    }
    // Takes in key and other video frames alike, which relies on their type values lying below
    // those of audio and info.
    if (f.type <= kFrameVideo) {
      EXPECT_EQ(FENU_CheckWaterMark(f.data.data(), static_cast<uint32_t>(f.data.size())), 0);
    }
    if (f.type == kFrameAudio) {
      EXPECT_EQ(f.audioHint, kAudioHintAsfAvi);
    }
    if (f.type == kFrameInfo) {
      EXPECT_EQ(f.data.size(), 4u + 44 + 24 + 28);  // GPS, sensor and status
    }
  }
  EXPECT_EQ(FfprobeVideoPackets(r.path, "asf"), r.videoFrames);
  EXPECT_EQ(FENU_FECloseFile(h), 0);
}

TEST_F(GeneratedMedia, Asf264SeeksToKeyFramesAtOrBeforeTheTime) {
  const GeneratedRecording& r = Recording("264", 0, 0);
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(r.path.c_str(), 0, nullptr, 0, 1, &h), 0);
  // Time stamps are in microseconds and key frames lie one second apart, so a seek to 1.5 s lands
  // on 1,000,000.
  ASSERT_EQ(FENU_FESeekIFrame(h, 1500000), 0);
  ReadFrameCopy f = ReadOne(h);
  EXPECT_EQ(f.type, kFrameKeyVideo);
  EXPECT_EQ(f.timeStamp, 1000000u);
  // This call returns the time stamp it landed on, not a status. One microsecond before 3 s still
  // gives the key frame at 2 s, and a target far past the end gives the last key frame.
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, 2999999), 2000000u);
  EXPECT_EQ(ReadOne(h).timeStamp, 2000000u);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, 90000000), 2000000u);

  // Backward steps go from the frame read last to the key frames before it.
  FrameRecord frame{}, info{};
  ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 0);
  EXPECT_EQ(+frame.timeStamp, 1000000u);
  EXPECT_EQ(+frame.type, kFrameKeyVideo);
  ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 0);
  EXPECT_EQ(+frame.timeStamp, 0u);
  // The first key frame was returned by the step before, so there is none left to go back to.
  EXPECT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 1);
  EXPECT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 1);

  // Rewinding must bring back the whole recording, whatever seeks and failed steps came before.
  ASSERT_EQ(FENU_FESeekBegin(h), 0);
  EXPECT_EQ(ReadAllFrames(h).size(),
            static_cast<size_t>(r.videoFrames + r.audioRecords + r.infoFrames));
  FENU_FECloseFile(h);
}

TEST_F(GeneratedMedia, AviOpensReadsAndSeeks) {
  const GeneratedRecording& r = Recording("avi", 0, 1);
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(r.path.c_str(), 0, nullptr, 0, 1, &h), 0);
  FileInfo info{};
  FENU_FEGetFileInfo(h, &info);
  EXPECT_EQ(+info.durationMs, 2960u);  // to the last picture
  EXPECT_EQ(+info.framesPerSecond, 25);
  EXPECT_EQ(+info.start.wMinute, r.info.start.wMinute);
  IONameBlock names{};
  // The result 1 says that no names were found, yet the block is still filled with six default
  // names, so a caller can show them either way.
  EXPECT_EQ(FENU_FEGetIOName(h, &names), 1);
  EXPECT_EQ(+names.count, 6);
  EXPECT_STREQ(names.names[5], "input6");
  TerminalInfo terminal{};
  EXPECT_EQ(FENU_FEGetTerminalInfo(h, &terminal), 1);
  int codec = -1, variant = -1;
  FENU_FEGetWaveFormat(h, nullptr, nullptr, &codec, &variant);
  EXPECT_EQ(codec, 2);
  EXPECT_EQ(variant, 0);

  const std::vector<ReadFrameCopy> frames = ReadAllFrames(h);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().type, kFrameKeyVideo);  // opening does not swallow the first frame
  const size_t video = CountType(frames, kFrameKeyVideo) + CountType(frames, kFrameVideo);
  EXPECT_EQ(video, static_cast<size_t>(r.videoFrames));
  EXPECT_EQ(CountType(frames, kFrameInfo), static_cast<size_t>(r.infoFrames));
  // The reader and ffprobe must agree on the number of video packets.
  EXPECT_EQ(static_cast<int>(video), FfprobeVideoPackets(r.path, "avi"));

  EXPECT_EQ(FENU_FESeekIFrame(h, 2500000), 0);
  EXPECT_EQ(ReadOne(h).timeStamp, 2000000u);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, 1200000), 1000000u);
  FrameRecord frame{}, unused{};
  // The seek left the reader at 1,000,000. The first call returns that key frame and the second
  // the one at 2,000,000, where the ".264" reader would go to earlier ones.
  ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &unused), 0);  // this format steps forward
  EXPECT_EQ(+frame.timeStamp, 1000000u);
  ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &unused), 0);
  EXPECT_EQ(+frame.timeStamp, 2000000u);
  FENU_FECloseFile(h);
}

// Holds copies of the names and channels, so that nothing refers to the search's record once the
// callback has returned.
struct SetCopy {
  std::vector<std::string> names;
  std::vector<int> channels;
  int alarm;
  uint32_t durationMs;
};

// The user pointer must be a vector of SetCopy. The answer is 0 for each set, and the search goes
// on to the next.
int CollectSet(const ChannelSetRecord* set, void* user) {
  SetCopy copy{{}, {}, set->alarm, set->durationMs};
  for (int i = 0; i < set->count; ++i) {
    copy.names.push_back(fs::path(set->paths[i]).filename().string());
    copy.channels.push_back(set->channels[i]);
  }
  static_cast<std::vector<SetCopy>*>(user)->push_back(copy);
  return 0;
}

TEST_F(GeneratedMedia, RecordingsOfAPeriodGroupByTheirNamePrefix) {
  std::vector<SetCopy> sets;
  ASSERT_EQ(FENU_SearchFile(medium_.dayFolders[0].c_str(), &sets, CollectSet), 0);
  ASSERT_EQ(sets.size(), 4u);  // two periods, each as ".264" and as ".avi"
  for (const SetCopy& s : sets) {
    ASSERT_EQ(s.names.size(), 2u);
    // The first 16 characters are the letter, the date, the hyphen and the time, as in
    // "A20130102-100000". Members of a set share them; the character at index 18 tells an alarm
    // recording by 'A'.
    EXPECT_EQ(s.names[0].substr(0, 16), s.names[1].substr(0, 16));
    EXPECT_EQ(s.channels, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.alarm, s.names[0][18] == 'A' ? 1 : 0);
    EXPECT_EQ(s.durationMs, 2960u);
  }

  const GeneratedRecording& r = Recording("avi", 1, 1);
  sets.clear();
  // Starting from the file of channel 1 alone, the search must return the whole set, with that
  // file in second place.
  ASSERT_EQ(FENU_SearchMatchFile(r.path.c_str(), &sets, CollectSet), 0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].names[1], fs::path(r.path).filename().string());
  EXPECT_EQ(sets[0].alarm, 1);

  TerminalInfo terminal{};
  IONameBlock names{};
  EXPECT_EQ(FENU_CheckFolder(TestFolder("medium").c_str(), nullptr, 0, 1, &terminal, &names), 0);
}

struct EventCopy {
  SYSTEMTIME time;
  int kind, code;
};

int CollectEvent(const EventRecord* e, void* user) {
  static_cast<std::vector<EventCopy>*>(user)->push_back({e->time, e->kind, e->code});
  return 0;
}

void ExpectEvents(const std::vector<EventCopy>& got, const std::vector<DeviceEvent>& expected) {
  // Stops before the loop when the sizes differ, so both vectors can be indexed by i. Times are
  // compared by year and second of the day; month and day are not checked.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << i;
    EXPECT_EQ(got[i].code, expected[i].code) << i;
    EXPECT_EQ(+got[i].time.wYear, expected[i].time.wYear);
    EXPECT_EQ(
        +got[i].time.wHour * 3600 + got[i].time.wMinute * 60 + got[i].time.wSecond,
        expected[i].time.wHour * 3600 + expected[i].time.wMinute * 60 + expected[i].time.wSecond)
        << i;
  }
}

// The single log wins over the newer files; without it the alarm files come
// first, then the operation files, each record in file order.
TEST_F(GeneratedMedia, DeviceEventsComeBackInOrderWithKindAndCode) {
  const std::string day = medium_.dayFolders[0];
  std::string error;
  // Puts the newer files beside the tesk.log already there, so that the first search has to choose
  // between the two families.
  ASSERT_TRUE(WriteDeviceEventLogs("pellam", medium_, &error)) << error;
  std::vector<EventCopy> events;
  FENU_SearchEvent(day.c_str(), &events, CollectEvent);
  const std::vector<DeviceEvent> tesk = DeviceEventsOfDay("tesk", medium_, day);
  ASSERT_EQ(tesk.size(), 2u + 4);
  ExpectEvents(events, tesk);

  // The day's path ends in a slash, so the name is appended directly. With the single log gone,
  // the same search must turn to the newer files.
  fs::remove(day + "tesk.log");
  events.clear();
  FENU_SearchEvent(day.c_str(), &events, CollectEvent);
  std::vector<DeviceEvent> pellam = DeviceEventsOfDay("pellam", medium_, day);
  // Moves the alarms, kind 2, to the front and keeps the order inside both groups, as the search
  // reads the alarm files before the operation files.
  std::stable_partition(pellam.begin(), pellam.end(),
                        [](const DeviceEvent& e) { return e.kind == 2; });
  ExpectEvents(events, pellam);
}

// Generates the same short recording twice, once with the password "right" and once without, so
// that the plain one shows what de-scrambling must give back.
class EncryptedMedia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* password : {"right", ""}) {
      MediumOptions o = SmallMedium(TestFolder(*password ? "secret" : "plain"));
      o.channels = 1;
      o.periods = 1;
      o.formats = {"264"};
      o.eventLogs.clear();
      o.password = password;
      MediumResult result;
      std::string error;
      ASSERT_TRUE(GenerateMedium(o, result, &error)) << error;
      (*password ? encrypted_ : plain_) = result.recordings[0].path;
    }
  }
  static std::string encrypted_, plain_;
};
std::string EncryptedMedia::encrypted_, EncryptedMedia::plain_;

std::vector<PasswordEntry> Passwords(std::initializer_list<const char*> texts) {
  std::vector<PasswordEntry> list;
  for (const char* text : texts) {
    PasswordEntry e{};
    // The entry starts zeroed and its last byte is not written, so a text that is too long is cut
    // and still ends in a zero.
    std::strncpy(e.text, text, sizeof(e.text) - 1);
    list.push_back(e);
  }
  return list;
}

TEST_F(EncryptedMedia, OpensWithTheFittingPasswordAndDescramblesKeyFramesExactly) {
  // The fitting password stands behind an empty and a wrong entry and before another wrong one, so
  // neither the first nor the last entry would do.
  const std::vector<PasswordEntry> list = Passwords({"", "wrong", "right", "later"});
  FENU_HANDLE h = nullptr, p = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(encrypted_.c_str(), 0, list.data(), 4, 1, &h), 0);
  ASSERT_EQ(FENU_FEOpenFile(plain_.c_str(), 0, nullptr, 0, 1, &p), 0);
  const std::vector<ReadFrameCopy> got = ReadAllFrames(h), want = ReadAllFrames(p);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, want[i].type) << i;
    EXPECT_EQ(got[i].data, want[i].data) << i;
  }
  FENU_FECloseFile(h);
  FENU_FECloseFile(p);
}

TEST_F(EncryptedMedia, RefusesWithTwoWhenNoPasswordFits) {
  // An empty entry never fits, not even after a wrong one.
  for (const auto& list :
       {Passwords({}), Passwords({""}), Passwords({"wrong", ""}), Passwords({"righ"})}) {
    FENU_HANDLE h = nullptr;
    // The fifth argument, 1, asks for refusal. The handle must stay null then, and FENU_CheckFile
    // must give the same answer for the same list.
    EXPECT_EQ(
        FENU_FEOpenFile(encrypted_.c_str(), 0, list.data(), static_cast<int>(list.size()), 1, &h),
        2);
    EXPECT_EQ(h, nullptr);
    TerminalInfo t{};
    IONameBlock n{};
    EXPECT_EQ(
        FENU_CheckFile(encrypted_.c_str(), list.data(), static_cast<int>(list.size()), 1, &t, &n),
        2);
  }
  // Without refuse it opens and key frames come as stored.
  FENU_HANDLE h = nullptr;
  const std::vector<PasswordEntry> wrong = Passwords({"wrong"});
  ASSERT_EQ(FENU_FEOpenFile(encrypted_.c_str(), 0, wrong.data(), 1, 0, &h), 0);
  const ReadFrameCopy key = ReadOne(h);
  EXPECT_EQ(key.type, kFrameKeyVideo);
  // Byte 4 stays scrambled with the password's fifth letter.
  EXPECT_EQ(key.data[4], static_cast<uint8_t>(0x67 + 't'));
  FENU_FECloseFile(h);
}

}  // namespace
