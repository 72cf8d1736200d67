// Both video decoders on libx264 streams: pictures match the ffmpeg CLI's
// decode, snapshots are BMP files that ffprobe reads as the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/channel_owner.h"
#include "engine/draw.h"
#include "engine/tests/h264_stream.h"
#include "engine/vdec_h264.h"
#include "engine/vdec_his.h"
#include "platform/window/offscreen_window.h"

namespace {

// Streams are encoded into a temporary folder, split into frames and decoded twice: by the CLI
// into reference luma planes, and by the decoder under test. Frame i of a stream is compared with
// reference picture i, byte for byte. Most cases run once for each decoder type; the later ones
// cover what only one decoder does, or the drawing and BMP code of the base class. Frames are
// stamped 40 ms apart, in microseconds.
constexpr uint64_t kFrameUs = 40000;

// Counts how often the decoder reports that its drawing was set up for a new picture size. No
// drawing object is needed for that: the base class reports the set-up even when none is attached.
class CountingOwner : public CChannelOwner {
 public:
  void PostInitDraw() override { ++sizeMessages; }
  void ChooseAudioDecoder(const uint8_t*, int) override {}
  int sizeMessages = 0;
};

struct Stream {
  TempFolder folder;
  std::string path;
  std::vector<TestFrame> frames;
  std::vector<std::vector<uint8_t>> reference;
};

// Returns null when the clip could not be encoded, so callers assert on the result before using
// it. With a gop of 10, the tests rely on frames 0 and 10 being key frames.
std::unique_ptr<Stream> MakeStream(int width, int height, int frames, int gop) {
  auto s = std::make_unique<Stream>();
  s->path = s->folder.File("clip.h264");
  if (!MakeH264File(s->path, width, height, frames, gop)) return nullptr;
  s->frames = ReadFrames(s->path);
  s->reference = ReferenceLuma(s->path, width, height);
  return s;
}

// Copies the picture now held, with rows packed tightly. The chroma buffers are rounded up because
// CopyTo writes all three planes: 352x288 needs 176x144 bytes for each of U and V. With no picture
// held the size is whatever was last set, and CopyTo writes nothing.
std::vector<uint8_t> LumaOf(CVDEC& decoder) {
  const int w = decoder.Width(), h = decoder.Height();
  std::vector<uint8_t> y(static_cast<size_t>(w) * h), u(((w + 1) / 2) * ((h + 1) / 2)), v(u.size());
  decoder.CopyTo(y.data(), w, u.data(), v.data(), (w + 1) / 2);
  return y;
}

// Returns the first line ffprobe prints. A failure comes back as text, so it shows up in the
// failed comparison instead of being taken for an empty answer.
std::string Probe(const std::string& path) {
  const std::string out = path + ".probe";
  if (!RunCommand(
          "ffprobe -v error -show_entries stream=codec_name,width,height,pix_fmt -of csv=p=0 '" +
          path + "' > '" + out + "'")) {
    return "ffprobe failed";
  }
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

// A file that cannot be opened reads as empty, which the size checks of the callers then catch.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Decoder>
class VideoDecoderTest : public testing::Test {};
using Decoders = testing::Types<CVDECH264, CVDECHis>;
TYPED_TEST_SUITE(VideoDecoderTest, Decoders);

TYPED_TEST(VideoDecoderTest, PicturesMatchTheCliDecode) {
  auto stream = MakeStream(352, 288, 30, 10);
  ASSERT_TRUE(stream);
  ASSERT_EQ(stream->frames.size(), 30u);
  ASSERT_EQ(stream->reference.size(), 30u);
  CountingOwner owner;
  TypeParam decoder;
  decoder.SetOwner(&owner);
  ASSERT_EQ(decoder.Open(), 1);
  for (size_t i = 0; i < stream->frames.size(); ++i) {
    TestFrame& frame = stream->frames[i];
    // Type 0 marks a key frame and 1 any other, as in all the calls below.
    decoder.DecodeAndShow(frame.key ? 0 : 1, frame.bytes.data(),
                          static_cast<int>(frame.bytes.size()), i * kFrameUs);
    ASSERT_EQ(decoder.Width(), 352);
    ASSERT_EQ(decoder.Height(), 288);
    EXPECT_TRUE(LumaOf(decoder) == stream->reference[i]) << "picture " << i;
  }
  // Thirty pictures of one size set the drawing up once, on the first of them.
  EXPECT_EQ(owner.sizeMessages, 1);
  // The picture is held, not copied: a frame that gives none (filler data)
  // leaves it whole.
  std::vector<uint8_t> filler{0, 0, 0, 1, 0x0C, 0xFF, 0xFF, 0x80};
  decoder.DecodeAndShow(1, filler.data(), static_cast<int>(filler.size()), 99 * kFrameUs);
  EXPECT_TRUE(LumaOf(decoder) == stream->reference.back());
}

// A frame cut short, as a damaged recording gives it, decodes in its packet
// without reading past the bytes it has; the next key frame brings the
// pictures back.
TYPED_TEST(VideoDecoderTest, TruncatedFrameInAPacket) {
  auto stream = MakeStream(352, 288, 11, 10);
  ASSERT_TRUE(stream);
  const std::vector<uint8_t>& key = stream->frames.at(0).bytes;
  TypeParam decoder;
  ASSERT_EQ(decoder.Open(), 1);
  // The cuts fall in the first few bytes, halfway through and one byte before the end. What these
  // calls return is not checked, since a damaged frame may or may not give a picture.
  const size_t lengths[] = {1, 4, 5, key.size() / 2, key.size() - 1};
  uint64_t at = 0;
  for (size_t length : lengths) {
    decoder.DecodePacket(0, CPacket::CopyOf(key.data(), static_cast<uint32_t>(length)),
                         ++at * kFrameUs);
  }
  // Frame 10 starts the second group, so it needs nothing from the damaged frames before it.
  const std::vector<uint8_t>& next = stream->frames.at(10).bytes;
  ASSERT_TRUE(stream->frames.at(10).key);
  EXPECT_EQ(
      decoder.DecodePacket(0, CPacket::CopyOf(next.data(), static_cast<uint32_t>(next.size())),
                           ++at * kFrameUs),
      1);
  EXPECT_TRUE(LumaOf(decoder) == stream->reference.at(10));
}

// Pictures decoded ahead wait in order, each whole while later ones are
// decoded, and outlive the decoder; the picture shown before the burst stays
// whole while the decoder reuses its planes; dropping them forgets them.
TYPED_TEST(VideoDecoderTest, PicturesDecodedAheadWaitWhole) {
  auto stream = MakeStream(352, 288, 12, 10);
  ASSERT_TRUE(stream);
  auto& frames = stream->frames;
  auto packet = [&](size_t i) {
    return CPacket::CopyOf(frames[i].bytes.data(), static_cast<uint32_t>(frames[i].bytes.size()));
  };
  auto decoder = std::make_unique<TypeParam>();
  ASSERT_EQ(decoder->Open(), 1);
  // Picture 0 is shown the normal way, so the decoder only lends its planes. The first DecodeAhead
  // below must take a reference to it before decoding, or picture 1 could overwrite it.
  ASSERT_EQ(decoder->DecodePacket(0, packet(0), 0), 1);
  for (size_t i = 1; i < 6; ++i) {
    EXPECT_EQ(decoder->DecodeAhead(1, packet(i), i * kFrameUs), 1) << i;
  }
  EXPECT_EQ(decoder->AheadCount(), 5);
  EXPECT_TRUE(LumaOf(*decoder) == stream->reference[0]) << "the held picture";

  // NextAhead only looks at the oldest picture's time; ShowAhead removes that picture and makes it
  // the held one. Pictures 1, 2 and 3 are shown here, leaving 4 and 5 waiting.
  for (size_t i = 1; i < 4; ++i) {
    uint64_t next = 0;
    ASSERT_TRUE(decoder->NextAhead(next));
    EXPECT_EQ(next, i * kFrameUs);
    ASSERT_TRUE(decoder->ShowAhead());
    EXPECT_TRUE(LumaOf(*decoder) == stream->reference[i]) << "picture " << i;
    // Picture 3 is therefore shown after the decoder has closed, and its planes must be kept alive
    // by its own reference.
    if (i == 2) decoder->Close();  // the rest are the pictures' own
  }
  // Dropping clears the waiting pictures only; the held picture is stored apart from them.
  decoder->DropAhead();
  EXPECT_EQ(decoder->AheadCount(), 0);
  EXPECT_FALSE(decoder->ShowAhead());
  EXPECT_TRUE(LumaOf(*decoder) == stream->reference[3]) << "the last picture shown stays";
  decoder.reset();
}

TYPED_TEST(VideoDecoderTest, SnapshotIsABottomUpBmpOfThePicture) {
  auto stream = MakeStream(352, 288, 1, 10);
  ASSERT_TRUE(stream);
  TypeParam decoder;
  ASSERT_EQ(decoder.Open(), 1);
  const std::string bmp = stream->folder.File("snap.bmp");
  TestFrame& frame = stream->frames.at(0);
  ASSERT_EQ(decoder.DecodeToBmp(0, frame.bytes.data(), static_cast<int>(frame.bytes.size()), 0,
                                bmp.c_str()),
            1);
  const std::vector<uint8_t> file = ReadAll(bmp);
  // 54 header bytes plus 288 rows of 352 x 3 = 1056 bytes. 1056 is a multiple of four, so these
  // rows have no padding.
  ASSERT_EQ(file.size(), 304182u);
  EXPECT_EQ(file[28], 24) << "bits per pixel";
  EXPECT_EQ(Probe(bmp), "bmp,352,288,bgr24");
  // The CLI reads the BMP back as the picture its own decode gives in RGB.
  const std::string fromBmp = bmp + ".rgb", fromStream = bmp + ".ref.rgb";
  ASSERT_TRUE(RunCommand("ffmpeg -loglevel error -y -i '" + bmp + "' -f rawvideo -pix_fmt rgb24 '" +
                         fromBmp + "'"));
  ASSERT_TRUE(RunCommand("ffmpeg -loglevel error -y -i '" + stream->path +
                         "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + fromStream + "'"));
  const std::vector<uint8_t> got = ReadAll(fromBmp), want = ReadAll(fromStream);
  ASSERT_EQ(got.size(), want.size());
  double diff = 0;
  // The two conversions to RGB round differently, so the mean difference per byte is bounded
  // instead of asking for equal bytes.
  for (size_t i = 0; i < got.size(); ++i) diff += std::abs(int(got[i]) - int(want[i]));
  EXPECT_LT(diff / got.size(), 3.0);

  // SaveBmp returns 0 for a written file and 1 for a failure, the reverse of DecodeToBmp above,
  // where 1 is success. The missing folder makes the open fail.
  EXPECT_EQ(decoder.SaveBmp(stream->folder.File("no/such/folder.bmp").c_str()), 1)
      << "a failed write is reported";
}

TEST(VideoDecoders, HisWaitsForKeyFrameAndSkipsRepeats) {
  auto stream = MakeStream(352, 288, 12, 10);
  ASSERT_TRUE(stream);
  auto& frames = stream->frames;
  ASSERT_FALSE(frames[1].key);
  ASSERT_TRUE(frames[10].key);
  CVDECHis his;
  CVDECH264 h264;
  ASSERT_EQ(his.Open(), 1);
  ASSERT_EQ(h264.Open(), 1);
  // Frames 1 to 9 depend on key frame 0, which neither decoder is given. One decoder holds back
  // until a key frame arrives, while the other passes on whatever it gets.
  for (size_t i = 1; i < 10; ++i) {
    auto copy = frames[i].bytes;
    EXPECT_EQ(his.DecodeAndShow(1, frames[i].bytes.data(), static_cast<int>(frames[i].bytes.size()),
                                i * kFrameUs),
              0);
    EXPECT_EQ(h264.DecodeAndShow(1, copy.data(), static_cast<int>(copy.size()), i * kFrameUs), 1)
        << "handed to the decoder at once";
  }
  EXPECT_EQ(his.Width(), 0) << "nothing shown before the key frame";
  auto& key = frames[10].bytes;
  EXPECT_EQ(his.DecodeAndShow(0, key.data(), static_cast<int>(key.size()), 10 * kFrameUs), 1);
  EXPECT_EQ(his.DecodeAndShow(0, key.data(), static_cast<int>(key.size()), 10 * kFrameUs), 0)
      << "the same frame twice";
  auto& next = frames[11].bytes;
  EXPECT_EQ(his.DecodeAndShow(1, next.data(), static_cast<int>(next.size()), 11 * kFrameUs), 1);
  uint8_t tiny[3] = {0, 0, 1};
  EXPECT_EQ(his.DecodeAndShow(1, tiny, 3, 12 * kFrameUs), 0) << "too short for a start code";
  // The refused buffer must also come back unchanged.
  EXPECT_EQ(tiny[2], 1);

  // A fresh decoder is needed, because the first one has already seen its key frame. The BMP path
  // must wait for a key frame too, and must not leave a file behind.
  CVDECHis bmpHis;
  ASSERT_EQ(bmpHis.Open(), 1);
  const std::string bmp = stream->folder.File("none.bmp");
  for (size_t i = 1; i < 10; ++i) {
    EXPECT_EQ(
        bmpHis.DecodeToBmp(1, frames[i].bytes.data(), static_cast<int>(frames[i].bytes.size()),
                           i * kFrameUs + 1, bmp.c_str()),
        0);
  }
  EXPECT_FALSE(std::filesystem::exists(bmp));
}

TEST(VideoDecoders, SizeChangeSetsTheDrawingUpAgain) {
  auto large = MakeStream(704, 576, 3, 10);
  // Only the height differs from the first stream, so a check of the width alone would miss the
  // change.
  auto small = MakeStream(704, 288, 3, 10);
  ASSERT_TRUE(large && small);
  OffscreenWindow window(0, 0, 352, 288);
  CDraw draw;
  ASSERT_NE(draw.Handle(), nullptr);
  draw.SetHwnd(&window);
  CountingOwner owner;
  CVDECHis decoder;
  decoder.SetDraw(&draw);
  decoder.SetOwner(&owner);
  ASSERT_EQ(decoder.Open(), 1);
  // The time runs on across both streams, from 40000 to 240000, so the second stream does not look
  // like a repeat of the first.
  uint64_t t = 0;
  for (Stream* s : {large.get(), small.get()}) {
    for (TestFrame& f : s->frames) {
      EXPECT_EQ(decoder.DecodeAndShow(f.key ? 0 : 1, f.bytes.data(),
                                      static_cast<int>(f.bytes.size()), t += kFrameUs),
                1);
    }
  }
  // One set-up for each size: the first picture of each stream causes it, and the two after it do
  // not.
  EXPECT_EQ(owner.sizeMessages, 2);
  EXPECT_EQ(decoder.Width(), 704);
  EXPECT_EQ(decoder.Height(), 288);
  EXPECT_TRUE(LumaOf(decoder) == small->reference.back());
  EXPECT_GT(window.presentCount(), 0);
}

// Odd sizes: chroma covers the last column and row, and the row padding of
// the BMP is zero.
class PictureHolder : public CVDEC {
 public:
  // The overrides only make the class concrete. Pictures come in through KeepAndSave, which the
  // using declaration makes public, so nothing is decoded.
  int DecodePacketToBmp(int, CPacket, uint64_t, const char*) override { return 0; }
  int Open() override { return 1; }
  int DecodePacket(int, CPacket, uint64_t) override { return 0; }
  int Close() override { return 1; }
  PictureRef RefLatest() override { return NoRef(); }
  using CVDEC::KeepAndSave;
};

TEST(VideoDecoders, BmpRowsArePaddedWithZeros) {
  TempFolder folder;
  struct Case {
    int width, height;
    // Bytes per row in the file, rounded up to four: 350 pixels take 1050 bytes and 2 of padding,
    // 351 take 1053 and 3, and 352 take 1056 and none.
    size_t row;
  } cases[] = {{350, 4, 1052}, {351, 5, 1056}, {352, 2, 1056}};
  for (const Case& c : cases) {
    const int cw = (c.width + 1) / 2, ch = (c.height + 1) / 2;
    // Each plane has one flat value, so all pixels must come out alike, and a chroma sample read
    // from the wrong place at the edge changes the colour.
    std::vector<uint8_t> y(static_cast<size_t>(c.width) * c.height, 200);
    std::vector<uint8_t> u(static_cast<size_t>(cw) * ch, 90), v(u.size(), 240);
    PictureHolder holder;
    const std::string bmp = folder.File("odd.bmp");
    // KeepAndSave returns 1 when the file was written and -1 when it was not, unlike SaveBmp.
    ASSERT_EQ(holder.KeepAndSave(c.width, c.height, y.data(), c.width, u.data(), v.data(), cw,
                                 bmp.c_str()),
              1);
    const std::vector<uint8_t> file = ReadAll(bmp);
    ASSERT_EQ(file.size(), 54 + c.row * c.height) << c.width;
    for (int row = 0; row < c.height; ++row) {
      const uint8_t* r = file.data() + 54 + c.row * row;
      // The last pixel, which takes the last chroma column, has the colour of
      // the rest; padding bytes are zero.
      EXPECT_EQ(r[3 * (c.width - 1) + 2], r[2]) << c.width << " row " << row;
      for (size_t i = static_cast<size_t>(c.width) * 3; i < c.row; ++i) EXPECT_EQ(r[i], 0);
    }
    EXPECT_EQ(Probe(bmp),
              "bmp," + std::to_string(c.width) + "," + std::to_string(c.height) + ",bgr24");
  }
}

}  // namespace
