// Playing generated channel groups through the _KAMU_* exports with the real
// plug-ins, off-screen windows and the dummy sound driver. The drawing runs
// in GDI mode so that the display callback reports every picture's time
// stamp. Whether a picture or the end came on time is judged by the
// group's own clock, standing or crawling where the test put it, never by
// how soon a thread ran; the play benchmark measures the speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "display/paint_context.h"
#include "display/soft_display.h"
#include "engine/fenu_mgr.h"
#include "engine/kamu.h"
#include "engine/tests/play_group.h"
#include "platform/window/offscreen_window.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The duration the plug-in gives the recording, in ms.
uint32_t DurationOf(const std::string& path) {
  int error = 1;
  auto fenu =
      CFenuMgr::GetInstance()->OpenRecording(nullptr, path.c_str(), 0, nullptr, 0, 0, &error);
  return fenu ? fenu->GetDuration() : 0;
}

std::vector<std::string> PathsOf(const std::vector<GeneratedRecording>& recordings) {
  std::vector<std::string> paths;
  for (const auto& r : recordings) paths.push_back(r.path);
  return paths;
}

// The generated media's pictures come every 40 ms.
constexpr uint64_t kFrameUs = 40000;
constexpr int kFrameMs = 40;
// A picture at most this far ahead of the clock is due.
constexpr uint64_t kDueAheadUs = 50000;

// The time stamp of the last picture of a recording that is due with the
// clock at clockUs, its pictures coming every frame from first; 0 when none is.
uint64_t LastDue(const GeneratedRecording& r, uint64_t first, uint64_t clockUs) {
  const uint64_t last = first + (r.lastVideoTimeStamp - r.info.FirstFrameTimeStamp());
  const uint64_t until = std::min(clockUs + kDueAheadUs, last);
  return until < first ? 0 : first + (until - first) / kFrameUs * kFrameUs;
}

// Every channel has shown the last picture due with the clock at clockUs.
bool ShowsWhatIsDue(Group& group, const std::vector<GeneratedRecording>& recordings,
                    uint64_t clockUs) {
  return std::all_of(recordings.begin(), recordings.end(), [&](const GeneratedRecording& r) {
    const int c = r.info.channel;
    return group.LastShown(c) >= LastDue(r, group.play_->Channel(c)->FirstTimeStamp(), clockUs);
  });
}

// The heard channel's sound is pulled as it is read, while the silent
// channel's piles up (20 blocks of 20 ms).
bool HeardDrainsWhileSilentPiles(CPlayer* heard, CPlayer* silent) {
  const int piled = silent->AudioQueued();
  return piled >= 20 && heard->AudioQueued() < piled / 2;
}

// A reading of the group clock between two readings of the wall clock.
struct ClockReading {
  std::chrono::steady_clock::time_point before;
  int clockMs;
  std::chrono::steady_clock::time_point after;
};

ClockReading ReadClock(Group& group) {
  ClockReading reading;
  reading.before = std::chrono::steady_clock::now();
  reading.clockMs = group.PlayTime();
  reading.after = std::chrono::steady_clock::now();
  return reading;
}

double MsBetween(std::chrono::steady_clock::time_point from,
                 std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

class KamuPlayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(StartPlaying());

    MediumOptions plain = SmallMedium(5, 2, {"grec", "264"});
    grec_ = Generate("grec", plain).release();

    MediumOptions locked = plain;
    locked.channels = 2;
    locked.periods = 1;
    locked.formats = {"264"};
    locked.password = "secret";
    encrypted_ = Generate("asf", locked).release();
  }
  static void TearDownTestSuite() {
    for (Medium* m : {grec_, encrypted_}) {
      if (m) fs::remove_all(m->root);
      delete m;
    }
    grec_ = encrypted_ = nullptr;
    StopPlaying();
  }
  void SetUp() override {
    ASSERT_TRUE(grec_ && encrypted_);
    if (CFenuMgr::GetInstance()->Count() < 4) GTEST_SKIP() << "plug-ins are not built";
  }

  static Medium* grec_;
  static Medium* encrypted_;
};

Medium* KamuPlayTest::grec_ = nullptr;
Medium* KamuPlayTest::encrypted_ = nullptr;

TEST_F(KamuPlayTest, GroupPlaysInStepToItsEnd) {
  // ".264" recordings carry GPS, sensor and status in their info frames.
  const auto recordings = Period(*grec_, "264", 0);
  ASSERT_EQ(recordings.size(), 4u);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  EXPECT_EQ(_KAMU_GetCount(group.play_), 4);
  FileInfo info{};
  ASSERT_EQ(_KAMU_GetFileInfo(group.play_, &info), 0);
  const uint32_t durationMs = info.durationMs;
  const uint64_t firstTimeStamp = info.firstTimeStamp;
  EXPECT_EQ(durationMs, DurationOf(recordings[0].path));
  EXPECT_EQ(firstTimeStamp, group.play_->GroupStart());
  group.Watch();
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  ASSERT_EQ(_KAMU_PlaySound(group.play_, 0), 0);

  // Paused half-way, the channels stand in step: each shows the picture due
  // at the clock, the same one for all four, however late a reader ran.
  ASSERT_TRUE(WaitFor([&] { return group.PlayTime() > static_cast<int>(durationMs) / 2; }));
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  EXPECT_TRUE(WaitFor([&] { return ShowsWhatIsDue(group, recordings, group.play_->Clock()); }))
      << "a channel stays behind the clock";
  const uint64_t due = LastDue(recordings[0], firstTimeStamp, group.play_->Clock());
  for (int c = 0; c < 4; ++c) EXPECT_EQ(group.LastShown(c), due) << "channel " << c;
  ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);

  ASSERT_TRUE(WaitFor([&] { return group.ends > 0; })) << "no end report";
  // Every picture is shown, late ones at once; the last few may follow the end report.
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(WaitFor([&] { return group.ShownCount(c) >= recordings[c].videoFrames; }))
        << "channel " << c << " showed " << group.ShownCount(c);
  }
  SleepMs(200);
  EXPECT_EQ(group.ends, 1) << "the end is reported once";
  // The clock has passed the end; whole milliseconds may read it as the end itself.
  EXPECT_GE(group.PlayTime(), static_cast<int>(durationMs));

  const uint64_t start = group.play_->GroupStart();
  std::map<int, uint64_t> latest;
  int worstEarly = -1000000;
  for (const Shown& s : group.shown()) {
    ASSERT_TRUE(latest.count(s.channel) == 0 || s.timeStamp > latest[s.channel])
        << "channel " << s.channel << " out of order";
    latest[s.channel] = s.timeStamp;
    worstEarly = std::max(worstEarly, static_cast<int>((s.timeStamp - start) / 1000) - s.clockMs);
  }
  EXPECT_LE(worstEarly, 51) << "a picture was shown early";

  // Each info sample once, newest last, with its GPS, sensor and status parts.
  {
    std::lock_guard<std::mutex> hold(group.mutex_);
    EXPECT_GE(static_cast<int>(group.infos_.size()), recordings[0].infoFrames - 1);
    EXPECT_LE(static_cast<int>(group.infos_.size()), recordings[0].infoFrames);
    for (size_t i = 0; i < group.infos_.size(); ++i) {
      EXPECT_EQ(group.infos_[i].first & 7, 7) << "GPS, sensor and status";
      if (i > 0) {
        EXPECT_GT(group.infos_[i].second, group.infos_[i - 1].second);
      }
    }
  }
  // The picture size was announced for every channel through the first window.
  std::vector<uintptr_t> announced;
  for (const auto& m : group.windows_[0]->postedMessages()) {
    if (m.msg == kSizeMessage) announced.push_back(m.wParam);
  }
  std::sort(announced.begin(), announced.end());
  EXPECT_EQ(announced, (std::vector<uintptr_t>{0, 1, 2, 3}));
  int width = 0, height = 0;
  EXPECT_EQ(_KAMU_GetVideoSize(group.play_, 2, &width, &height), 0);
  EXPECT_EQ(width, 176);
  EXPECT_EQ(height, 144);
  EXPECT_GT(group.windows_[3]->presentCount(), 0);
}

TEST_F(KamuPlayTest, PauseHoldsTheClockAndSeekLandsOnKeyFrames) {
  const auto recordings = Period(*grec_, "grec", 0);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  group.Watch();
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  SleepMs(300);
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  const int held = group.PlayTime();
  const size_t shownBefore = group.shown().size();
  // Readers that lag behind the clock catch up.
  ASSERT_TRUE(WaitFor([&] { return ShowsWhatIsDue(group, recordings, group.play_->Clock()); }));
  SleepMs(300);
  EXPECT_EQ(group.PlayTime(), held) << "a paused clock stands still";
  // Pictures decoded ahead wait for their time, which a pause does not bring
  // (a picture up to 50 ms ahead of the clock is due).
  const uint64_t dueUntil = group.play_->GroupStart() + (static_cast<uint64_t>(held) + 51) * 1000;
  const std::vector<Shown> whilePaused = group.shown();
  for (size_t i = shownBefore; i < whilePaused.size(); ++i) {
    EXPECT_LE(whilePaused[i].timeStamp, dueUntil) << "channel " << whilePaused[i].channel;
  }

  group.ForgetShown();
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, 2500), 0);
  EXPECT_EQ(group.PlayTime(), 2500);
  // Key frames come every second: the seek shows the one at 2 s first.
  const uint64_t key = recordings[0].info.firstTimeStamp + 2000000;
  std::map<int, uint64_t> first;
  for (const Shown& s : group.shown()) {
    if (s.timeStamp != 0) first.emplace(s.channel, s.timeStamp);
  }
  ASSERT_EQ(first.size(), 4u);
  for (const auto& [channel, ts] : first) EXPECT_EQ(ts, key) << "channel " << channel;
  SleepMs(200);
  EXPECT_EQ(group.PlayTime(), 2500) << "the seek did not release the pause";

  // Resumed, the clock runs on from the seek: since then it ran at most as
  // long as the wall clock did, not also the time it was paused.
  const auto resumed = std::chrono::steady_clock::now();
  ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);
  ASSERT_TRUE(WaitFor([&] { return group.PlayTime() > 2600; }));
  const ClockReading now = ReadClock(group);
  EXPECT_LE(now.clockMs, 2500 + std::ceil(MsBetween(resumed, now.after)))
      << "resumed from wall time";
}

TEST_F(KamuPlayTest, RatesMoveTheClockAndSoundIsPulledOnlyAtNormalSpeed) {
  const auto recordings = Period(*grec_, "grec", 0);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  ASSERT_EQ(_KAMU_PlaySound(group.play_, 0), 0);
  CPlayer* heard = group.play_->Channel(0);
  CPlayer* silent = group.play_->Channel(1);

  // At normal speed the sound drains channel 0's blocks as they come.
  const auto drained = [&] { return HeardDrainsWhileSilentPiles(heard, silent); };
  EXPECT_TRUE(WaitFor(drained))
      << heard->AudioQueued() << " blocks heard, " << silent->AudioQueued() << " silent";

  // Faster: nothing is pulled, so the heard channel's blocks only pile up.
  // A second of sound more is several reads, with the sound output's turns
  // between them.
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 1), 0);
  const int before = heard->AudioQueued();
  int last = before;
  bool fell = false;
  EXPECT_TRUE(WaitFor([&] {
    const int now = heard->AudioQueued();
    fell = fell || now < last;
    last = now;
    return fell || now >= before + 50;
  })) << "no sound read at rate 1";
  EXPECT_FALSE(fell) << "sound was pulled at rate 1";

  // Back at normal speed the stale blocks go and the sound is pulled again.
  const int piled = heard->AudioQueued();
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 0), 0);
  EXPECT_LT(heard->AudioQueued(), piled);

  // Playing again from the start keeps the channel heard.
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  EXPECT_TRUE(WaitFor(drained))
      << heard->AudioQueued() << " blocks heard, " << silent->AudioQueued() << " silent";

  // The slowest rates still move the clock: 1 / (2 x 6) and 1 / (2 x 8) of
  // wall time. The clock ran for at least the wall time between the inner
  // readings and at most the time between the outer ones, however the test
  // was scheduled; whole milliseconds cost one each way.
  for (int rate : {-6, -8}) {
    ASSERT_EQ(_KAMU_SetPlayTime(group.play_, 500), 0);
    ASSERT_EQ(_KAMU_SetPlayRate(group.play_, rate), 0);
    const ClockReading from = ReadClock(group);
    SleepMs(600);
    const ClockReading to = ReadClock(group);
    const int moved = to.clockMs - from.clockMs;
    const double factor = 2.0 * -rate;
    EXPECT_GE(moved, std::floor(MsBetween(from.after, to.before) / factor) - 1) << "rate " << rate;
    EXPECT_LE(moved, std::ceil(MsBetween(from.before, to.after) / factor) + 1) << "rate " << rate;
  }
}

TEST_F(KamuPlayTest, EncryptedChannelsAskForThePassword) {
  const auto recordings = Period(*encrypted_, "264", 0);
  ASSERT_EQ(recordings.size(), 2u);
  {
    Group group(PathsOf(recordings));
    EXPECT_EQ(group.Open({}, 1), 2);
    EXPECT_EQ(group.play_, nullptr);
    EXPECT_EQ(group.Open({"wrong"}, 1), 2);
    EXPECT_EQ(group.play_, nullptr);
  }
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open({"wrong", "secret"}, 1), 0);
  EXPECT_EQ(_KAMU_GetCount(group.play_), 2);
  group.Watch();
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  ASSERT_TRUE(WaitFor([&] { return group.ShownCount(0) > 5 && group.ShownCount(1) > 5; }));
}

TEST_F(KamuPlayTest, OpeningChecksItsArgumentsAndKeepsWhatOpened) {
  const auto recordings = Period(*grec_, "grec", 0);
  {
    Group none(std::vector<std::string>{});
    EXPECT_EQ(none.Open(), 1);
    std::vector<std::string> eleven(11, recordings[0].path);
    Group tooMany(eleven);
    EXPECT_EQ(tooMany.Open(), 1) << "more than ten channels";
    EXPECT_EQ(tooMany.play_, nullptr);
  }
  // The middle channel fails; the group opens with the other two.
  Group group({recordings[0].path, grec_->root + "/missing.grec", recordings[2].path});
  ASSERT_EQ(group.Open(), 0);
  EXPECT_EQ(_KAMU_GetCount(group.play_), 2);
  int width = -1, height = -1;
  EXPECT_EQ(_KAMU_GetVideoSize(group.play_, 1, &width, &height), 1) << "failed channel";
  EXPECT_EQ(_KAMU_GetVideoSize(group.play_, 3, &width, &height), 1) << "outside the group";
  EXPECT_EQ(width, -1);
  EXPECT_EQ(_KAMU_GetVideoSize(group.play_, 0, &width, &height), 0);
  EXPECT_EQ(width, 0) << "no picture yet";
  EXPECT_EQ(_KAMU_SetMirrorMode(group.play_, 3, 1), 1);
  EXPECT_EQ(_KAMU_ShowOSDText(group.play_, 5, 0, "x", 0, 0, 0, 0), 1);
  EXPECT_EQ(_KAMU_ShowOSDText(group.play_, -1, 0, "x", 0, 0, 0, 0), 0);

  // Channels of two periods: the group spans from the first start to the
  // last end.
  const auto later = Period(*grec_, "grec", 1);
  Group spanning({recordings[0].path, later[1].path});
  ASSERT_EQ(spanning.Open(), 0);
  FileInfo info{};
  ASSERT_EQ(_KAMU_GetFileInfo(spanning.play_, &info), 0);
  const uint64_t gapMs = (later[1].info.firstTimeStamp - recordings[0].info.firstTimeStamp) / 1000;
  const uint32_t durationMs = info.durationMs;
  EXPECT_EQ(durationMs, gapMs + DurationOf(later[1].path));
}

TEST_F(KamuPlayTest, PicturesAndTheFirstFixComeOutOfAnOpenGroup) {
  const auto recordings = Period(*grec_, "grec", 0);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  GpsRecord gps{};
  EXPECT_EQ(_KAMU_ReadFirstGPSInfo(group.play_, 1, 0, &gps), 1) << "nothing read";
  ASSERT_EQ(_KAMU_ReadFirstGPSInfo(group.play_, 1, 50, &gps), 0);
  const int valid = gps.valid;
  const double latitude = gps.latitude;
  EXPECT_EQ(valid, 1);
  EXPECT_NE(latitude, 0.0);

  const std::string folder = grec_->root + "/bmp";
  fs::create_directories(folder);
  EXPECT_EQ(_KAMU_CaptureBMP(group.play_, 0, (folder + "/none.bmp").c_str()), 1)
      << "no picture shown yet";
  EXPECT_EQ(_KAMU_GetFirstFrameBmp(group.play_, (folder + "/first.bmp").c_str()), 0);
  EXPECT_EQ(_KAMU_GetFrameBmp(group.play_, 2000, (folder + "/at2s.bmp").c_str()), 0);
  EXPECT_EQ(_KAMU_GetFrameBmp(group.play_, 0, "/nonexistent-folder/x.bmp"), 1);
  for (const char* name : {"/first.bmp", "/at2s.bmp"}) {
    std::ifstream in(folder + name, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM") << name;
    EXPECT_EQ(fs::file_size(folder + name), 54u + 176 * 3 * 144) << name;
  }
  ASSERT_EQ(_KAMU_PlayFirstFrame(group.play_), 0);
  EXPECT_EQ(_KAMU_CaptureBMP(group.play_, 0, (folder + "/shown.bmp").c_str()), 0);
  EXPECT_EQ(_KAMU_CaptureBMP(group.play_, 0, "/nonexistent-folder/x.bmp"), 1);
  EXPECT_EQ(_KAMU_CaptureBMP(group.play_, 4, (folder + "/x.bmp").c_str()), 1);
}

// Every channel lasts to its last picture, whatever its format counts its
// times from, and so does the group: its end is reported once the clock has
// passed the last picture, and within a frame of it.
void ExpectTheEndAtTheLastPicture(Group& group, const std::vector<GeneratedRecording>& recordings) {
  int lastMs = 0;
  for (const GeneratedRecording& r : recordings) {
    const int spanMs =
        static_cast<int>((r.lastVideoTimeStamp - r.info.FirstFrameTimeStamp()) / 1000);
    EXPECT_EQ(DurationOf(r.path), static_cast<uint32_t>(spanMs)) << "channel " << r.info.channel;
    const uint64_t first = group.play_->Channel(r.info.channel)->FirstTimeStamp();
    lastMs =
        std::max(lastMs, static_cast<int>((first - group.play_->GroupStart()) / 1000) + spanMs);
  }
  EXPECT_EQ(group.play_->GroupDurationMs(), lastMs);
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, lastMs - 1000), 0);
  ASSERT_TRUE(WaitFor([&] { return group.ends > 0; })) << "no end report";
  EXPECT_GE(group.endClockMs, lastMs);
  // How far the clock ran past the end before the clock thread saw it is a
  // matter of scheduling. Crawling from just past the last picture, the clock
  // stays within a frame of it while the group looks for its end. It leaves
  // the end first, so that the end is reported anew.
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, kCrawlRate), 0);
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, lastMs - 1000), 0);
  ASSERT_TRUE(WaitFor([&] { return !group.play_->AtEnd(); }));
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, lastMs + 1), 0);
  ASSERT_TRUE(WaitFor([&] { return group.ends > 1; })) << "no end just past the last picture";
  static_assert(1 + kCrawlDriftMs < kFrameMs);
  EXPECT_LT(group.endClockMs, lastMs + kFrameMs);
}

// A channel that has not started shows its first picture when the clock gets
// there, its reader waking by itself. The clock crawls from a millisecond
// before the picture is due, so the picture comes within a frame of that
// however late the reader runs.
void ExpectTheFirstPictureWhenDue(Group& group, int channel) {
  const uint64_t first = group.play_->Channel(channel)->FirstTimeStamp();
  const int dueMs = static_cast<int>((first - kDueAheadUs - group.play_->GroupStart()) / 1000);
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, kCrawlRate), 0);
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, dueMs - 1), 0);
  group.ForgetShown();
  ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);
  ASSERT_TRUE(WaitFor([&] { return group.LastShown(channel) != 0; })) << "first picture not shown";
  const std::vector<Shown> shown = group.shown();
  const auto picture = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) {
    return s.channel == channel && s.timeStamp != 0;
  });
  EXPECT_EQ(picture->timeStamp, first);
  EXPECT_GE(picture->clockMs, dueMs) << "first picture early";
  static_assert(kCrawlDriftMs < kFrameMs);
  EXPECT_LT(picture->clockMs, dueMs + kFrameMs) << "first picture late";
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 0), 0);
}

// Channels that start 0, 1 ms, 1 s and 3 s into their period, in every
// format. After each seek every channel shows, from the key frame it lands
// on (or from its first frame when the target lies before it), every picture
// in turn, none ahead of the clock. The group is paused while it seeks and
// its readers are woken during the seek, which gives a reader that ran
// between its channel's seek and the clock's move every chance to show what
// the old clock allowed. Then the last channel shows its first picture when
// the clock gets there, and at last the group plays to its end.
TEST_F(KamuPlayTest, StaggeredChannelsShowEveryPictureOnTimeAfterEachSeek) {
  MediumOptions options = SmallMedium(4, 1, {"grec", "h264", "264", "avi", "krel"});
  options.startOffsetsMs = {0, 1, 1000, 3000};
  const std::unique_ptr<Medium> medium = Generate("staggered", options);
  ASSERT_TRUE(medium);
  for (const std::string& format : options.formats) {
    SCOPED_TRACE(format);
    const auto recordings = Period(*medium, format, 0);
    ASSERT_EQ(recordings.size(), 4u);
    Group group(PathsOf(recordings));
    ASSERT_EQ(group.Open(), 0);
    group.Watch();
    // Channel 0 starts the group (".264" counts time from its period's
    // start). ".avi" holds a late start in whole frames.
    const uint64_t start = group.play_->GroupStart();
    for (int c = 0; c < 4; ++c) {
      int offsetMs = recordings[c].info.startOffsetMs;
      const int frameMs = static_cast<int>(kFrameUs / 1000);
      if (format == "avi") offsetMs = (offsetMs + frameMs / 2) / frameMs * frameMs;
      ASSERT_EQ(group.play_->Channel(c)->FirstTimeStamp(), start + offsetMs * uint64_t{1000});
    }
    ASSERT_EQ(_KAMU_Play(group.play_), 0);
    SleepMs(200);
    // Forward first, so that the seek to 0 runs backwards.
    for (const int target : {3500, 0, 2000, 3000}) {
      SCOPED_TRACE("seek to " + std::to_string(target));
      ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
      // Readers that lag behind the clock (slow builds) catch up first.
      ASSERT_TRUE(WaitFor([&] { return ShowsWhatIsDue(group, recordings, group.play_->Clock()); }));
      group.ForgetShown();
      // Pictures shown during the seek, while the clock still stands where
      // it was paused, belong to the seek; the clock may pass there again
      // later.
      const int pausedAt = group.PlayTime();
      ASSERT_NE(pausedAt, target);
      // Each picture the seek shows wakes the readers of the channels
      // sought before, while the clock still stands where it was.
      group.wakeDuringSeek = true;
      ASSERT_EQ(_KAMU_SetPlayTime(group.play_, target), 0);
      group.wakeDuringSeek = false;
      const size_t seekEnd = group.shown().size();
      ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);
      // Until every channel has started and has shown a second of pictures.
      const int lastStartMs =
          static_cast<int>((group.play_->Channel(3)->FirstTimeStamp() - start) / 1000);
      const int untilMs =
          std::min(std::max(target, lastStartMs) + 1000, group.play_->GroupDurationMs() - 100);
      ASSERT_TRUE(WaitFor([&] {
        return ShowsWhatIsDue(group, recordings, start + static_cast<uint64_t>(untilMs) * 1000);
      })) << group.PlayTime() << " ms of " << group.play_->GroupDurationMs();
      const std::vector<Shown> shown = group.shown();
      for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const uint64_t first = group.play_->Channel(c)->FirstTimeStamp();
        const uint64_t aim = start + static_cast<uint64_t>(target) * 1000;
        std::vector<Shown> seek, read;
        for (size_t i = 0; i < shown.size(); ++i) {
          // Time stamp 0: a repaint, or the blank picture of a channel sent
          // before its start.
          if (shown[i].channel != c || shown[i].timeStamp == 0) continue;
          (i < seekEnd && shown[i].clockMs == pausedAt ? seek : read).push_back(shown[i]);
        }
        ASSERT_FALSE(read.empty());
        const uint64_t landing = aim < first ? first : read.front().timeStamp;
        if (aim < first) {
          EXPECT_TRUE(seek.empty()) << "shown before its start";
          EXPECT_EQ(read.front().timeStamp, first) << "skipped its beginning";
        } else {
          // Within a second after the target, or a key frame or two before.
          EXPECT_LE(landing, aim + 1000000);
          EXPECT_GE(landing + 2000000, aim);
          // The seek shows up to three pictures from the landing; the
          // decoder passes over a frame it has just decoded.
          EXPECT_LE(seek.size(), 3u) << "a reader ran during the seek";
          for (const Shown& s : seek) {
            EXPECT_GE(s.timeStamp, landing);
            EXPECT_LE(s.timeStamp, landing + 2 * kFrameUs);
          }
        }
        for (size_t i = 0; i < read.size(); ++i) {
          EXPECT_EQ(read[i].timeStamp, landing + i * kFrameUs) << "picture " << i;
          EXPECT_LE(static_cast<int>((read[i].timeStamp - start) / 1000) - read[i].clockMs, 51)
              << "picture " << i << " early";
        }
      }
    }
    ExpectTheFirstPictureWhenDue(group, 3);
    ExpectTheEndAtTheLastPicture(group, recordings);
  }
}

TEST(KamuExports, NullHandlesAreRefused) {
  CMulPlay* none = nullptr;
  int value = 0;
  FileInfo file{};
  TerminalInfo terminal{};
  IONameBlock names{};
  GpsRecord gps{};
  const RECT rect{0, 0, 8, 8};
  const std::pair<const char*, int> results[] = {
      {"CloseFile", _KAMU_CloseFile(none)},
      {"GetCount", _KAMU_GetCount(none)},
      {"SetMsgInitDraw", _KAMU_SetMsgInitDraw(none, nullptr, 0)},
      {"GetVideoSize", _KAMU_GetVideoSize(none, 0, &value, &value)},
      {"GetFileInfo", _KAMU_GetFileInfo(none, &file)},
      {"GetTerminalInfo", _KAMU_GetTerminalInfo(none, &terminal)},
      {"GetIOName", _KAMU_GetIOName(none, &names)},
      {"AdjustedWnd", _KAMU_AdjustedWnd(none)},
      {"Play", _KAMU_Play(none)},
      {"Stop", _KAMU_Stop(none)},
      {"Pause", _KAMU_Pause(none, 1)},
      {"PlayOneByOne", _KAMU_PlayOneByOne(none)},
      {"SetPlayRate", _KAMU_SetPlayRate(none, 1)},
      {"GetPlayTime", _KAMU_GetPlayTime(none, &value)},
      {"SetPlayTime", _KAMU_SetPlayTime(none, 5)},
      {"PlayFirstFrame", _KAMU_PlayFirstFrame(none)},
      {"GetFirstFrameBmp", _KAMU_GetFirstFrameBmp(none, "x.bmp")},
      {"GetFrameBmp", _KAMU_GetFrameBmp(none, 0, "x.bmp")},
      {"ShowOSDText", _KAMU_ShowOSDText(none, 0, 0, "x", 0, 0, 0, 0)},
      {"SetBFrameCallBack", _KAMU_SetBFrameCallBack(none, nullptr, nullptr)},
      {"SetEndCallBack", _KAMU_SetEndCallBack(none, nullptr, nullptr)},
      {"PlaySound", _KAMU_PlaySound(none, 0)},
      {"StopSound", _KAMU_StopSound(none)},
      {"SetVolume", _KAMU_SetVolume(none, 50)},
      {"SetPlayRect", _KAMU_SetPlayRect(none, 0, &rect)},
      {"SetDisplayCallBack", _KAMU_SetDisplayCallBack(none, nullptr, nullptr)},
      {"CaptureBMP", _KAMU_CaptureBMP(none, 0, "x.bmp")},
      {"ReadFirstGPSInfo", _KAMU_ReadFirstGPSInfo(none, 0, 1, &gps)},
      {"SetMirrorMode", _KAMU_SetMirrorMode(none, 0, 1)},
      {"SetVideoSHParam", _KAMU_SetVideoSHParam(&value, none, 0, 0, 0, 0)},
  };
  for (const auto& [name, result] : results) EXPECT_EQ(result, 1) << name;
  EXPECT_EQ(_KAMU_SetDecCallBack(none, nullptr, nullptr), 0) << "stub";
  EXPECT_EQ(_KAMU_CaptureJPEG(none, 0, "x.jpg"), 0) << "stub";
}

TEST_F(KamuPlayTest, VolumeHoldsAcrossRatesSoundSwitchesAndGroups) {
  const auto recordings = Period(*grec_, "grec", 0);
  {
    Group group(PathsOf(recordings));
    ASSERT_EQ(group.Open(), 0);
    ASSERT_EQ(_KAMU_Play(group.play_), 0);
    ASSERT_EQ(_KAMU_SetVolume(group.play_, 40), 0);
    ASSERT_EQ(_KAMU_PlaySound(group.play_, 0), 0);
    ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 2), 0);
    ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 0), 0);
    ASSERT_EQ(_KAMU_PlaySound(group.play_, 1), 0);
    ASSERT_EQ(_KAMU_Play(group.play_), 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(group.play_->Channel(c)->Volume(), 40) << c;
  }
  Group next(PathsOf(recordings));
  ASSERT_EQ(next.Open(), 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(next.play_->Channel(c)->Volume(), 40) << "next group";
  _KAMU_SetVolume(next.play_, 100);
}

TEST_F(KamuPlayTest, SoundSwitchedOnDuringAPauseWaitsForTheResume) {
  const auto recordings = Period(*grec_, "grec", 0);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  CPlayer* heard = group.play_->Channel(0);
  CPlayer* silent = group.play_->Channel(1);
  ASSERT_TRUE(WaitFor([&] { return heard->AudioQueued() > 0; })) << "no sound read";
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  // Neither the switch nor a trip through a faster rate starts the sound.
  ASSERT_EQ(_KAMU_PlaySound(group.play_, 0), 0);
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 1), 0);
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 0), 0);
  EXPECT_FALSE(heard->SoundRunning());
  const int queued = heard->AudioQueued();
  ASSERT_GT(queued, 0);
  SleepMs(300);
  EXPECT_GE(heard->AudioQueued(), queued) << "sound was pulled during the pause";

  ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);
  EXPECT_TRUE(heard->SoundRunning());
  EXPECT_TRUE(WaitFor([&] { return HeardDrainsWhileSilentPiles(heard, silent); }))
      << heard->AudioQueued() << " blocks heard, " << silent->AudioQueued() << " silent";

  // Paused while heard: the output closes, so nothing is pulled and nothing
  // wakes for the silence, and opens again with the group.
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  EXPECT_FALSE(heard->SoundRunning());
  const int held = heard->AudioQueued();
  SleepMs(300);
  EXPECT_GE(heard->AudioQueued(), held);
  ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);
  EXPECT_TRUE(heard->SoundRunning());
}

TEST_F(KamuPlayTest, ARateOfTheOtherSignEmptiesTheQueues) {
  const auto recordings = Period(*grec_, "grec", 0);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  // Nobody hears channel 1, so its sound piles up as it is read.
  CPlayer* silent = group.play_->Channel(1);
  ASSERT_TRUE(WaitFor([&] { return silent->AudioQueued() > 40; }));
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  const int piled = silent->AudioQueued();
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, 2), 0);
  EXPECT_GE(silent->AudioQueued(), piled) << "same side of normal speed";
  ASSERT_EQ(_KAMU_SetPlayRate(group.play_, -2), 0);
  // The reader refills at most one read's worth at once.
  EXPECT_LT(silent->AudioQueued(), piled) << "slower than normal";
}

// Held at its end, a group keeps no sound output open; leaving the end opens
// it again.
TEST_F(KamuPlayTest, EndClosesTheSoundAndIsReportedAgainAfterASeekBack) {
  const auto recordings = Period(*grec_, "grec", 1);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  group.Watch();
  FileInfo info{};
  ASSERT_EQ(_KAMU_GetFileInfo(group.play_, &info), 0);
  const int durationMs = static_cast<int>(info.durationMs);
  ASSERT_EQ(_KAMU_PlaySound(group.play_, 0), 0);
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  CPlayer* heard = group.play_->Channel(0);
  EXPECT_TRUE(heard->SoundRunning());
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, durationMs - 600), 0);
  ASSERT_TRUE(WaitFor([&] { return group.ends == 1; }));
  EXPECT_FALSE(heard->SoundRunning());
  SleepMs(200);
  EXPECT_EQ(group.ends, 1);
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, 0), 0);
  EXPECT_TRUE(WaitFor([&] { return heard->SoundRunning(); }));
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, durationMs - 1500), 0);
  EXPECT_TRUE(WaitFor([&] { return group.ends == 2; })) << "no second end report";
}

// With a display that offers YUV surfaces, a channel with a display callback
// still reports each picture, and what the callback draws reaches the window.
TEST_F(KamuPlayTest, DisplayCallbackDrawsOnAYuvDisplay) {
  vexo::CSoftDisplay::SetDeviceCaps(vexo::DisplayCaps{});
  struct RestoreGdi {
    ~RestoreGdi() {
      vexo::DisplayCaps gdi;
      gdi.present = false;
      vexo::CSoftDisplay::SetDeviceCaps(gdi);
    }
  } restore;
  const auto recordings = Period(*grec_, "grec", 0);
  Group group(PathsOf(recordings));
  ASSERT_EQ(group.Open(), 0);
  std::atomic<int> calls{0};
  ASSERT_EQ(
      _KAMU_SetDisplayCallBack(
          group.play_, &calls,
          [](int, HDC dc, int width, int height, unsigned, unsigned, int, int, int, void* user) {
            // A zoom frame around the picture's left half.
            dc->painter().fillRect(0, 0, width / 2, height, QColor(255, 0, 0));
            ++*static_cast<std::atomic<int>*>(user);
            return 0;
          }),
      0);
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  ASSERT_TRUE(WaitFor([&] { return calls > 8; }));
  // Each channel's reader runs at its own pace: the calls above may all come
  // from the other channels.
  QImage shown;
  ASSERT_TRUE(WaitFor(
      [&] {
        shown = group.windows_[2]->lastPicture();
        return !shown.isNull();
      }));
  EXPECT_EQ(shown.pixel(10, 60), qRgb(255, 0, 0));
  EXPECT_NE(shown.pixel(160, 60), qRgb(255, 0, 0));
}

// Stopping, closing and reopening groups while they play: no deadlock, and
// every thread ends (leaks show under the sanitizer's leak check).
TEST_F(KamuPlayTest, ReopeningWhilePlayingLeavesNothingBehind) {
  const auto recordings = Period(*grec_, "grec", 1);
  const auto threads = [] {
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator{});
  };
  const auto before = threads();
  for (int i = 0; i < 200; ++i) {
    Group group(PathsOf(recordings));
    ASSERT_EQ(group.Open(), 0);
    group.Watch();
    _KAMU_Play(group.play_);
    if (i % 3 == 0) _KAMU_PlaySound(group.play_, i % 4);
    SleepMs(i % 7);
    if (i % 4 == 1) _KAMU_Pause(group.play_, 1);
    if (i % 5 == 2) _KAMU_SetPlayTime(group.play_, 1000);
    if (i % 2 == 0) _KAMU_Stop(group.play_);
    if (i % 6 == 3) _KAMU_Play(group.play_);
  }
  // The sound driver may keep a thread of its own.
  EXPECT_LE(threads(), before + 2);
}

}  // namespace
