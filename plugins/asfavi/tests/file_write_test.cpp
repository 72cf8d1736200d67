// The recording writers: streams set up by parameter blocks, frames by type,
// audio cut into whole pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "plugins/asfavi/file_asf_write.h"
#include "plugins/asfavi/file_avi_write.h"
#include "plugins/asfavi/tests/asfavi_test_support.h"

namespace {

// The record points into the vector and copies nothing, so the vector must outlive the record and
// stay unchanged while it is used.
FrameRecord Frame(uint32_t type, const std::vector<uint8_t>& data, uint64_t timeStamp = 0) {
  FrameRecord f{};
  f.type = type;
  f.data = data.data();
  f.length = static_cast<uint32_t>(data.size());
  f.timeStamp = timeStamp;
  return f;
}

// Writes through CFileAviWrite and reads the file back with the AR_ calls, so the checks cover
// what reached the disk and not just the return values.
TEST(FileWrite, AviWriterCutsAudioAndKeepsKeyFlags) {
  const std::string path = (TestFolder("writers") / "out.avi").string();
  CFileAviWrite w;
  ASSERT_TRUE(w.Open(path.c_str()));
  uint8_t video[48] = {};
  const uint32_t size[2] = {64, 48};
  const AviVideoExtra extra{0x34363248, 25};
  // The block holds width and height in bytes 0 to 7 and the extra from byte 16. One byte less
  // than 48 is refused below.
  std::memcpy(video, size, 8);
  std::memcpy(video + 16, &extra, sizeof(extra));
  // The last word, 84, is the piece length found again on reading back; the 16 given to WriteFrame
  // does not change it.
  const uint32_t audio[5] = {1, 1, 8000, 16000, 84};
  EXPECT_FALSE(w.SetVideo(video, 47));
  ASSERT_TRUE(w.SetVideo(video, 48));
  ASSERT_TRUE(w.SetAudio(audio, 20));
  ASSERT_TRUE(w.SetStream(1, 0));
  // This writer answers 1 and the ASF writer 0, yet frames can be written after both.
  EXPECT_EQ(w.BeginWrite(), 1);
  const std::vector<uint8_t> key = KeyFrameBytes(100), other = KeyFrameBytes(50), sound(200, 9),
                             info(30, 8);
  // A null frame is answered with 1 and adds nothing to the list read back.
  EXPECT_EQ(w.WriteFrame(nullptr, 16, 0, 0), 1);
  FrameRecord f = Frame(kFrameKeyVideo, key);
  EXPECT_EQ(w.WriteFrame(&f, 16, 0, 0), 0);
  f = Frame(kFrameAudio, sound);  // two pieces of 84 bytes, 32 dropped
  EXPECT_EQ(w.WriteFrame(&f, 16, 0, 0), 0);
  f = Frame(kFrameVideo, other);
  EXPECT_EQ(w.WriteFrame(&f, 16, 0, 0), 0);
  f = Frame(kFrameInfo, info);
  EXPECT_EQ(w.WriteFrame(&f, 16, 0, 0), 0);
  EXPECT_EQ(w.Close(), 0);

  AVI_HANDLE r = AR_OpenFile(path.c_str());
  ASSERT_NE(r, nullptr);
  std::vector<uint8_t> buffer(kAviReadBufferSize);
  int kind, isKey;
  uint64_t t, n;
  std::vector<std::tuple<int, int, int>> seen;
  for (int length; (length = AR_ReadFrame(r, buffer.data(), &kind, &isKey, &t, &n)) > 0;)
    seen.emplace_back(kind, isKey, length);
  AR_CloseFile(r);
  // The tuples are kind, key flag and length. The 50-byte video frame is the one without the flag;
  // audio and info pieces come back with it set.
  EXPECT_EQ(seen, (std::vector<std::tuple<int, int, int>>{
                      {0, 1, 100}, {1, 1, 84}, {1, 1, 84}, {0, 0, 50}, {2, 1, 30}}));
}

TEST(FileWrite, AsfWriterWritesEachStreamAndPiece) {
  const std::string path = (TestFolder("writers") / "out.asf").string();
  CFileAsfWrite w;
  ASSERT_TRUE(w.Open(path.c_str()));
  const AsfVideoParams video{64, 48, 0x34363248, 25, {}};
  const AsfAudioParams audio{0x45, 1, 8000, 4, 104};
  EXPECT_FALSE(w.SetVideo(&video, 31));
  ASSERT_TRUE(w.SetVideo(&video, sizeof(video)));
  ASSERT_TRUE(w.SetAudio(&audio, sizeof(audio)));
  ASSERT_TRUE(w.SetStream(0, 0));
  ASSERT_EQ(w.BeginWrite(), 0);
  const std::vector<uint8_t> key = KeyFrameBytes(100), sound(250, 9);
  FrameRecord f = Frame(kFrameKeyVideo, key);
  EXPECT_EQ(w.WriteFrame(&f, 0, 0, 0), 0);
  f = Frame(kFrameAudio, sound);  // 104-byte pieces: two, 42 bytes dropped
  // The piece size comes from the third argument here: 2 * 104 = 208 of the 250 bytes are written.
  // The repeated call with size 0 fails and must add no frame.
  EXPECT_EQ(w.WriteFrame(&f, 0, 104, 40), 0);
  EXPECT_EQ(w.WriteFrame(&f, 0, 0, 40), 1);  // no piece size
  EXPECT_EQ(w.Close(), 0);

  ASF_HANDLE r = nullptr;
  ASSERT_EQ(ASF_CreateReader(&r, path.c_str()), 0);
  std::vector<std::pair<int, uint32_t>> seen;
  // The loop's step frees each frame before the next read fills the same struct again.
  for (AsfFrame frame{}; ASF_ReadFrame(r, &frame) == 0; ASF_FreeFrame(&frame))
    seen.emplace_back(frame.stream, frame.length);
  ASF_DestroyReader(r);
  EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{1, 100}, {2, 104}, {2, 104}}));
}

}  // namespace
