// The sound path: voice blocks from the channel's audio queue through the
// decoder into the wave-out player's buffers.
#include "engine/wave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/adec_adpcm.h"
#include "engine/audio_decoder_choice.h"
#include "engine/channel_owner.h"

namespace {

// An ADPCM block of 160 samples: header, state word, codes.
std::vector<uint8_t> AdpcmBlock(int seed) {
  // Eight bytes of header and state, then 80 bytes holding two 4-bit codes each, which makes 160
  // samples or 320 bytes of 16-bit sound.
  std::vector<uint8_t> block(88);
  block[1] = 1;
  // The length the header announces, in 16-bit words after the first four bytes: 4 + 2 x 42 = 88.
  block[2] = 42;
  block[6] = static_cast<uint8_t>(20 + seed % 10);  // step index
  // The codes vary with the seed, so blocks that are swapped, lost or repeated change the decoded
  // sound.
  for (size_t i = 8; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + seed * 11);
  return block;
}

// Makes the choice a channel would make when the player meets a block and has no decoder yet. The
// wave pointer must be set before the first Fill, as the choice is handed back through it. The
// decoder belongs to this owner and the player gets a bare pointer, so the owner has to outlive
// the player.
class ChoosingOwner : public CChannelOwner {
 public:
  explicit ChoosingOwner(int codec) : codec_(codec) {}
  void PostInitDraw() override {}
  void ChooseAudioDecoder(const uint8_t* block, int) override {
    ++choices;
    decoder = ChooseAudioDecoderForBlock(codec_, AnnouncedVoiceBlockSize(block));
    wave->SetDecoder(decoder.get());
  }
  CWave* wave = nullptr;
  std::unique_ptr<CADEC> decoder;
  int choices = 0;

 private:
  int codec_;
};

// A failed assertion here ends only this helper; the test calling it carries on.
void PushBlock(CFrameQueue& queue, const std::vector<uint8_t>& block, uint64_t timeStamp) {
  ASSERT_EQ(
      queue.Push(FrameQueueEntry{2, static_cast<uint32_t>(block.size()), timeStamp}, block.data()),
      1);
}

TEST(Wave, FirstBlockChoosesTheDecoderAndIsNotHeard) {
  CFrameQueue queue;
  queue.Init(1000, 512000);
  ChoosingOwner owner(0);
  CWave wave(&queue, &owner);
  owner.wave = &wave;
  uint8_t out[4096];
  EXPECT_EQ(wave.Fill(out, sizeof(out)), 0) << "empty queue";
  PushBlock(queue, AdpcmBlock(0), 0);
  PushBlock(queue, AdpcmBlock(1), 20000);
  // This fill uses up the first block for the choice and returns no sound, leaving the second
  // block for the next fill.
  EXPECT_EQ(wave.Fill(out, sizeof(out)), 0);
  EXPECT_EQ(owner.choices, 1);
  EXPECT_NE(dynamic_cast<CADECAdpcm*>(owner.decoder.get()), nullptr);
  EXPECT_EQ(wave.Fill(out, sizeof(out)), 320) << "the second block is heard";
}

// Fills of any size take the decoded sound in order, never writing past the
// space offered; a block that does not fit is finished in the next fill.
TEST(Wave, FillsKeepWhatDoesNotFit) {
  CFrameQueue queue;
  queue.Init(1000, 512000);
  // The expected sound comes from a decoder of its own, so the one under test keeps its state to
  // itself.
  CADECAdpcm decoder, reference;
  ASSERT_EQ(decoder.Open(), 1);
  ASSERT_EQ(reference.Open(), 1);
  CWave wave(&queue, nullptr);
  wave.SetDecoder(&decoder);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 20; ++i) {
    const auto block = AdpcmBlock(i);
    PushBlock(queue, block, i * 20000ull);
    int16_t pcm[800];
    int samples = 0;
    ASSERT_EQ(reference.Decode(block.data(), pcm, &samples), 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm);
    expected.insert(expected.end(), bytes, bytes + samples * 2);
  }
  std::vector<uint8_t> got;
  // The 20 blocks decode to 6400 bytes and these fills offer 9692, enough to drain the queue. The
  // odd sizes end in the middle of a sample.
  for (int size : {100, 250, 333, 2, 1000, 7, 4000, 4000}) {
    std::vector<uint8_t> out(size + 8, 0xEE);
    const int n = wave.Fill(out.data(), size);
    ASSERT_LE(n, size);
    for (int i = size; i < size + 8; ++i) ASSERT_EQ(out[i], 0xEE) << "written past the space";
    got.insert(got.end(), out.begin(), out.begin() + n);
  }
  EXPECT_EQ(got, expected);
}

TEST(Wave, BlockShorterThanItsHeaderAnnouncesEndsTheFill) {
  CFrameQueue queue;
  queue.Init(10, 4096);
  CADECAdpcm decoder;
  ASSERT_EQ(decoder.Open(), 1);
  CWave wave(&queue, nullptr);
  wave.SetDecoder(&decoder);
  // The header still announces 88 bytes but only 60 are there. The fill drops the block and
  // returns nothing, and the next fill goes on with the block behind it.
  auto cut = AdpcmBlock(0);
  cut.resize(60);
  PushBlock(queue, cut, 0);
  PushBlock(queue, AdpcmBlock(1), 20000);
  uint8_t out[2048];
  EXPECT_EQ(wave.Fill(out, sizeof(out)), 0);
  EXPECT_EQ(wave.Fill(out, sizeof(out)), 320);
}

TEST(Wave, PlayerPullsTheQueuedSound) {
  CFrameQueue queue;
  queue.Init(1000, 512000);
  CADECAdpcm decoder;
  ASSERT_EQ(decoder.Open(), 1);
  CWave wave(&queue, nullptr);
  wave.SetDecoder(&decoder);
  for (int i = 0; i < 10; ++i) PushBlock(queue, AdpcmBlock(i), i * 20000ull);
  wave.SetFormat(decoder.OutputFormat(), 640);
  wave.Play();
  // A player that stalls fails the count check below after a minute instead of hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (queue.Count() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // An empty queue means that the blocks were taken, not that they were played to the end.
  wave.Stop();
  EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
