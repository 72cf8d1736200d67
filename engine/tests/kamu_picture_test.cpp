// The pictures of a channel through the _KAMU_* exports where they are
// hardest to keep whole: key frames near the largest a plug-in delivers, a
// picture size that changes mid-way while the program seeks and asks for
// BMP files, and a snapshot written to a file that takes its time. Drawing
// runs in GDI mode, where the display callback reports every drawing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "engine/fenu_mgr.h"
#include "engine/tests/play_group.h"
#include "engine/tests/shell_output.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 25;
constexpr int kLargeKeyFrameBytes = 450000;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Picture `index` of a file as the ffmpeg CLI decodes it: R, G, B bytes,
// top row first.
std::vector<uint8_t> ReferenceRgb(const std::string& path, int index) {
  const std::string out =
      Shell("ffmpeg -nostdin -v error -i '" + path + "' -vf 'select=eq(n\\," +
            std::to_string(index) + ")' -frames:v 1 -pix_fmt rgb24 -f rawvideo -");
  return {out.begin(), out.end()};
}

// The pixels of a bottom-up 24-bit BMP file in the same order; empty when
// the file is not width x height.
std::vector<uint8_t> BmpRgb(const std::string& path, int width, int height) {
  const std::vector<uint8_t> file = ReadAll(path);
  const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  if (file.size() != 54 + row * height) return {};
  std::vector<uint8_t> rgb;
  for (int y = height - 1; y >= 0; --y) {
    for (const uint8_t* bgr = file.data() + 54 + row * y;
         bgr < file.data() + 54 + row * y + 3 * width; bgr += 3) {
      rgb.insert(rgb.end(), {bgr[2], bgr[1], bgr[0]});
    }
  }
  return rgb;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1000;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

// One channel of 352-pixel-wide pictures, starting at the given second.
MediumOptions OneChannel(int seconds, int height, const std::vector<std::string>& formats,
                         int startSecond = 0) {
  MediumOptions options = SmallMedium(seconds, 1, formats);
  options.channels = 1;
  options.width = 352;
  options.height = height;
  options.fps = kFps;
  options.start.wSecond = static_cast<uint16_t>(startSecond);
  return options;
}

// What the display callback reports: time stamp (0 for a repaint) and the
// size of the picture drawn.
struct Drawn {
  uint64_t timeStamp;
  int width;
  int height;
};

class Drawings {
 public:
  void Watch(CMulPlay* play) { _KAMU_SetDisplayCallBack(play, this, &Drawings::OnDisplay); }
  std::vector<Drawn> seen() {
    std::lock_guard<std::mutex> hold(mutex_);
    return seen_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex_);
    return seen_.size();
  }

 private:
  static int OnDisplay(int, HDC, int width, int height, unsigned low, unsigned high, int, int, int,
                       void* user) {
    auto* self = static_cast<Drawings*>(user);
    std::lock_guard<std::mutex> hold(self->mutex_);
    self->seen_.push_back(Drawn{(uint64_t{high} << 32) | low, width, height});
    return 0;
  }
  std::mutex mutex_;
  std::vector<Drawn> seen_;
};

class KamuPictureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(StartPlaying()); }
  static void TearDownTestSuite() { StopPlaying(); }
  void SetUp() override {
    if (CFenuMgr::GetInstance()->Count() < 4) GTEST_SKIP() << "plug-ins are not built";
  }
  void TearDown() override {
    for (const auto& m : media_) fs::remove_all(m->root);
  }

  const Medium& Keep(std::unique_ptr<Medium> medium) {
    EXPECT_TRUE(medium);
    media_.push_back(std::move(medium));
    return *media_.back();
  }

  std::vector<std::unique_ptr<Medium>> media_;
};

// Every key frame is filled to 450,000 bytes: each is played, and the
// picture at one is the one the ffmpeg CLI decodes from the same stream.
TEST_F(KamuPictureTest, KeyFramesNearThePlugInsLargestArePlayedWhole) {
  MediumOptions options = OneChannel(3, 288, {"avi", "grec"});
  options.keyFrameBytes = kLargeKeyFrameBytes;
  const Medium& medium = Keep(Generate("large-keys", options));
  std::string avi;
  for (const GeneratedRecording& r : medium.result.recordings) {
    if (r.format == "avi") avi = r.path;
  }
  ASSERT_FALSE(avi.empty());
  ASSERT_GT(fs::file_size(avi), 3u * kLargeKeyFrameBytes) << "the key frames were not filled";
  const std::vector<uint8_t> reference = ReferenceRgb(avi, kFps);
  ASSERT_EQ(reference.size(), 352u * 288 * 3);

  for (const GeneratedRecording& r : medium.result.recordings) {
    SCOPED_TRACE(r.format);
    Group group({r.path});
    ASSERT_EQ(group.Open(), 0);
    group.Watch();
    ASSERT_EQ(_KAMU_Play(group.play_), 0);
    ASSERT_TRUE(WaitFor([&] { return group.ShownCount(0) >= r.videoFrames; }))
        << "showed " << group.ShownCount(0) << " of " << r.videoFrames;
    std::set<uint64_t> shown;
    for (const Shown& s : group.shown()) shown.insert(s.timeStamp);
    for (int second = 0; second < 3; ++second) {
      EXPECT_EQ(shown.count(*shown.begin() + uint64_t{1000000} * second), 1u)
          << "the key frame at " << second << " s";
    }
    const std::string bmp = medium.root + "/" + r.format + ".bmp";
    ASSERT_EQ(_KAMU_GetFrameBmp(group.play_, 1000, bmp.c_str()), 0);
    EXPECT_LT(MeanDifference(BmpRgb(bmp, 352, 288), reference), 2.0);
  }
}

// One ".h264" recording whose pictures are 352 x 288 for two seconds and
// 352 x 144 after: the frames of a second recording, which starts where the
// first ends, follow the first's. The header's end of the frame area (0:
// the file's end) lets the reader find them. The path of the joined file.
std::string JoinedRecording(const Medium& tall, const Medium& low, const std::string& folder) {
  constexpr size_t kFrameArea = 65536;
  constexpr size_t kFrameAreaEnd = 68;
  const GeneratedRecording& first = tall.result.recordings.at(0);
  std::vector<uint8_t> bytes = ReadAll(first.path);
  const std::vector<uint8_t> second = ReadAll(low.result.recordings.at(0).path);
  if (bytes.size() <= kFrameArea || second.size() <= kFrameArea) return "";
  std::fill_n(bytes.begin() + kFrameAreaEnd, 4, 0);
  bytes.insert(bytes.end(), second.begin() + kFrameArea, second.end());
  fs::create_directories(folder);
  const std::string path = folder + "/" + fs::path(first.path).filename().string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The held picture and the drawing change size together: a repaint draws
// the held picture at its own size, also after a BMP file was written from
// a part of the other size, and while the program seeks back and forth over
// the change as the channel plays and repaints (under the sanitizers, a
// repaint that read past a picture's planes would fail the run).
TEST_F(KamuPictureTest, RepaintsDrawTheHeldPictureAtItsOwnSize) {
  const Medium& tall = Keep(Generate("tall", OneChannel(2, 288, {"h264"})));
  const Medium& low = Keep(Generate("low", OneChannel(2, 144, {"h264"}, 2)));
  const std::string path = JoinedRecording(tall, low, tall.root + "/joined");
  ASSERT_FALSE(path.empty());
  Drawings drawings;
  Group group({path});
  ASSERT_EQ(group.Open(), 0);
  drawings.Watch(group.play_);
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  ASSERT_EQ(_KAMU_Pause(group.play_, 1), 0);
  ASSERT_EQ(_KAMU_SetPlayTime(group.play_, 500), 0);
  ASSERT_FALSE(drawings.seen().empty());
  EXPECT_EQ(drawings.seen().back().height, 288);

  // The BMP request holds a low picture while the drawing is set up for
  // tall ones; the repaint that a setting asks for draws the low one.
  const std::string bmp = tall.root + "/low.bmp";
  ASSERT_EQ(_KAMU_GetFrameBmp(group.play_, 2500, bmp.c_str()), 0);
  EXPECT_EQ(fs::file_size(bmp), 54u + 352 * 3 * 144);
  const size_t before = drawings.Count();
  ASSERT_EQ(_KAMU_SetMirrorMode(group.play_, 0, 1), 0);
  ASSERT_TRUE(WaitFor([&] { return drawings.Count() > before; })) << "no repaint";
  const Drawn repaint = drawings.seen().at(before);
  EXPECT_EQ(repaint.timeStamp, 0u);
  EXPECT_EQ(repaint.width, 352);
  EXPECT_EQ(repaint.height, 144);

  // Seeks over the change while the channel plays and a setting changes
  // between every two pictures.
  ASSERT_EQ(_KAMU_Pause(group.play_, 0), 0);
  std::atomic<bool> seeking{true};
  std::thread settings([&] {
    for (int mirror = 0; seeking; mirror ^= 1) {
      const size_t seen = drawings.Count();
      _KAMU_SetMirrorMode(group.play_, 0, mirror);
      WaitFor([&] { return !seeking || drawings.Count() > seen; });
    }
  });
  for (int i = 0; i < 40; ++i) {
    const size_t seen = drawings.Count();
    ASSERT_EQ(_KAMU_SetPlayTime(group.play_, i % 2 == 0 ? 1800 : 2100), 0);
    ASSERT_TRUE(WaitFor([&] { return drawings.Count() > seen + 3; })) << "seek " << i;
  }
  seeking = false;
  settings.join();
  std::set<int> heights;
  for (const Drawn& d : drawings.seen()) heights.insert(d.height);
  EXPECT_EQ(heights, (std::set<int>{144, 288}));
}

// A snapshot to a FIFO that nobody drains holds up its writer only: the
// channel goes on drawing pictures meanwhile, and the file is whole once
// it is read.
TEST_F(KamuPictureTest, ASlowSnapshotLeavesTheChannelDrawing) {
  const Medium& medium = Keep(Generate("snapshot", OneChannel(5, 288, {"grec"})));
  Group group({medium.result.recordings.at(0).path});
  ASSERT_EQ(group.Open(), 0);
  group.Watch();
  ASSERT_EQ(_KAMU_Play(group.play_), 0);
  ASSERT_TRUE(WaitFor([&] { return group.ShownCount(0) > 0; }));

  const std::string fifo = medium.root + "/snapshot.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<int> result{-1};
  std::thread snapshot([&] { result = _KAMU_CaptureBMP(group.play_, 0, fifo.c_str()); });
  // Opening for reading returns once the snapshot has opened the file to
  // write; the 304,182 bytes do not fit the pipe, so the write waits until
  // they are read.
  const int in = open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  const int before = group.ShownCount(0);
  EXPECT_TRUE(WaitFor([&] { return group.ShownCount(0) > before + 5; }))
      << "the channel stood still while the snapshot was written";
  EXPECT_EQ(result, -1) << "the snapshot did not wait for its reader";
  std::vector<uint8_t> file;
  char buffer[65536];
  for (ssize_t n; (n = read(in, buffer, sizeof(buffer))) > 0;)
    file.insert(file.end(), buffer, buffer + n);
  close(in);
  snapshot.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(file.size(), 54u + 352 * 3 * 288);
}

}  // namespace
