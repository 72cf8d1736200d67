// The conversion's AVI writer: header fields, chunk layout, index, limits
// and failures.
#include "engine/avi_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowers the process's file size limit for its lifetime; writes beyond it
// fail (EFBIG) in place of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

class AviOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "avi-out-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/out.avi";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<uint8_t> Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  }
  static uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
  static std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]), 4);
  }

  // A 25 fps "xvid" stream and the conversion's PCM track.
  AviOutput* OpenConversion() {
    AviOutput* avi = AviOpenOutput(path_.c_str());
    EXPECT_NE(avi, nullptr);
    EXPECT_EQ(AviSetVideo(avi, 704, 576, 25.0, "xvid"), 0);
    EXPECT_EQ(AviSetAudio(avi, 1, 8000, 16, 1, 128), 0);
    return avi;
  }

  std::string folder_, path_;
};

TEST_F(AviOutputTest, HeaderDescribesStreamsAndCounts) {
  AviOutput* avi = OpenConversion();
  const std::vector<uint8_t> frame(1001, 0xAB), sound(32000, 0);
  ASSERT_EQ(AviWriteFrame(avi, frame.data(), 1001, 1), 0);
  ASSERT_EQ(AviWriteAudio(avi, sound.data(), 32000), 0);
  ASSERT_EQ(AviWriteFrame(avi, frame.data(), 10, 0), 0);
  ASSERT_EQ(AviClose(avi), 0);
  const std::vector<uint8_t> b = Bytes();

  struct Field {
    size_t offset;
    uint32_t value;
    const char* what;
  };
  const Field fields[] = {
      {4, static_cast<uint32_t>(b.size() - 8), "RIFF length"},
      {16, 292, "hdrl length"},
      {32, 40000, "microseconds a frame"},
      {44, 0x110, "interleaved, has index"},
      {48, 2, "total frames"},
      {56, 2, "streams"},
      {64, 704, "width"},
      {68, 576, "height"},
      {128, 1000000, "video scale"},
      {132, 25000000, "video rate"},
      {140, 2, "video length"},
      {252, 2, "audio scale: block bytes"},
      {256, 16000, "audio rate: bytes a second"},
      {264, 16000, "audio length in samples"},
      {276, 2, "audio sample size"},
      {300, 8000, "samples a second"},
      {304, 16000, "average bytes a second"},
      {400, 1632, "JUNK length"},
  };
  for (const Field& f : fields) EXPECT_EQ(U32(b, f.offset), f.value) << f.what;
  EXPECT_EQ(Tag(b, 112), "xvid");
  EXPECT_EQ(Tag(b, 188), "xvid");
  EXPECT_EQ(Tag(b, 232), "auds");
  EXPECT_EQ(U16(b, 296), 1);   // PCM
  EXPECT_EQ(U16(b, 298), 1);   // mono
  EXPECT_EQ(U16(b, 308), 2);   // block alignment
  EXPECT_EQ(U16(b, 310), 16);  // bits
  EXPECT_EQ(Tag(b, 2036), "LIST");
  EXPECT_EQ(Tag(b, 2044), "movi");

  // Chunks: the odd frame is padded, so the audio chunk starts evenly.
  EXPECT_EQ(Tag(b, 2048), "00db");
  EXPECT_EQ(U32(b, 2052), 1001u);
  EXPECT_EQ(b[2056 + 1001], 0);
  const size_t audioAt = 2048 + 8 + 1002;
  EXPECT_EQ(Tag(b, audioAt), "01wb");
  const size_t secondFrameAt = audioAt + 8 + 32000;
  const size_t indexAt = secondFrameAt + 8 + 10;
  EXPECT_EQ(U32(b, 2040), indexAt - 2044);
  ASSERT_EQ(Tag(b, indexAt), "idx1");
  ASSERT_EQ(U32(b, indexAt + 4), 48u);
  struct Entry {
    const char* id;
    uint32_t flags, offset, size;
  };
  const Entry entries[] = {{"00db", 0x10, 2048, 1001},
                           {"01wb", 0, static_cast<uint32_t>(audioAt), 32000},
                           {"00db", 0, static_cast<uint32_t>(secondFrameAt), 10}};
  for (int i = 0; i < 3; ++i) {
    const size_t at = indexAt + 8 + 16 * i;
    EXPECT_EQ(Tag(b, at), entries[i].id) << i;
    EXPECT_EQ(U32(b, at + 4), entries[i].flags) << i;
    EXPECT_EQ(U32(b, at + 8), entries[i].offset) << i;
    EXPECT_EQ(U32(b, at + 12), entries[i].size) << i;
  }
  EXPECT_EQ(b.size(), indexAt + 8 + 48);
}

TEST_F(AviOutputTest, EmptyConversionAndDroppedFramesStayReadable) {
  AviOutput* avi = OpenConversion();
  ASSERT_EQ(AviClose(avi), 0);
  std::vector<uint8_t> b = Bytes();
  EXPECT_EQ(b.size(), 2048u + 8);
  EXPECT_EQ(U32(b, 48), 0u);
  EXPECT_EQ(Tag(b, 2048), "idx1");

  avi = OpenConversion();
  ASSERT_EQ(AviWriteFrame(avi, nullptr, 0, 0), 0);  // a repeated picture
  ASSERT_EQ(AviClose(avi), 0);
  b = Bytes();
  EXPECT_EQ(U32(b, 48), 1u);
  EXPECT_EQ(U32(b, 2052), 0u);
  EXPECT_EQ(U32(b, 2056 + 8 + 12), 0u);  // index entry of size 0
}

TEST_F(AviOutputTest, RefusesWhatWouldReachFourGibibytes) {
  AviOutput* avi = OpenConversion();
  const uint8_t byte = 0;
  // 2048 bytes so far and two 16-byte index entries to come: one byte more
  // than this is refused before anything is read or written.
  const uint32_t largest = 0xFEFFF7FF - 2048 - 32;
  EXPECT_EQ(AviWriteFrame(avi, &byte, largest + 1, 1), -1);
  EXPECT_EQ(AviLastError(), kAviErrSizeLimit);
  EXPECT_EQ(AviWriteAudio(avi, &byte, largest + 1), -1);
  ASSERT_EQ(AviClose(avi), 0);
  const std::vector<uint8_t> b = Bytes();
  EXPECT_EQ(b.size(), 2048u + 8);  // nothing was written, nothing indexed
}

TEST_F(AviOutputTest, FailuresAreReturned) {
  EXPECT_EQ(AviOpenOutput((folder_ + "/missing/out.avi").c_str()), nullptr);
  EXPECT_EQ(AviLastError(), kAviErrOpen);
  {
    FileSizeLimit limit(1000);  // the reserved header cannot be written
    EXPECT_EQ(AviOpenOutput(path_.c_str()), nullptr);
    EXPECT_EQ(AviLastError(), kAviErrWrite);
  }
  EXPECT_TRUE(fs::is_empty(folder_)) << "nothing is left behind";
  EXPECT_EQ(AviWriteFrame(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(AviLastError(), kAviErrNotWritable);
  EXPECT_EQ(AviClose(nullptr), -1);

  AviOutput* avi = OpenConversion();
  for (int i = 1; i < kAviMaxAudioTracks; ++i) ASSERT_EQ(AviSetAudio(avi, 1, 8000, 16, 1, 128), 0);
  EXPECT_EQ(AviSetAudio(avi, 1, 8000, 16, 1, 128), -1);
  EXPECT_EQ(AviLastError(), kAviErrTooManyTracks);
  EXPECT_EQ(AviClose(avi), 0);
  const std::vector<uint8_t> b = Bytes();
  EXPECT_EQ(U32(b, 56), 9u);  // eight tracks and the video fit the header
}

// The file at the output path is replaced only by a complete conversion: a
// link there is replaced, not followed, and a failed conversion keeps what it
// wrote only where no earlier file stood, leaving no temporary file behind.
TEST_F(AviOutputTest, OnlyACompleteFileTakesThePlaceOfAnEarlierOne) {
  const std::string victim = folder_ + "/victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, path_);
  AviOutput* avi = OpenConversion();
  EXPECT_EQ(AviWriteFrame(avi, reinterpret_cast<const uint8_t*>("abcd"), 4, 1), 0);
  EXPECT_EQ(AviClose(avi), 0);
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(Tag(Bytes(), 0), "RIFF");
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");

  // Three frames fit; the fourth and the index do not.
  const std::vector<uint8_t> frame(4000, 7);
  const auto failingConversion = [&] {
    AviOutput* failing = OpenConversion();
    FileSizeLimit limit(kAviHeaderBytes + 3 * (8 + frame.size()) + 10);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(AviWriteFrame(failing, frame.data(), static_cast<uint32_t>(frame.size()), 1), 0);
    EXPECT_EQ(AviWriteFrame(failing, frame.data(), static_cast<uint32_t>(frame.size()), 1), -1);
    EXPECT_EQ(AviClose(failing), -1);
  };
  const std::vector<uint8_t> earlier = Bytes();
  failingConversion();
  EXPECT_EQ(Bytes(), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);

  fs::remove(path_);
  failingConversion();
  EXPECT_EQ(fs::file_size(path_), kAviHeaderBytes + 3 * (8 + frame.size()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

}  // namespace
