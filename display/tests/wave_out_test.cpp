/*
 * Runs the wave player against a callback that marks the buffers it fills and inspects them when
 * they come round again. Each playing test sets a format, then usually a callback, then calls
 * Play, and waits on the callback's counters rather than on fixed times. Checks that something
 * does not happen sleep for a while and compare the counters instead. The counters live in a
 * Source declared before the player, so they outlast it on every way out of a test.
 */
#include "display/wave_out.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kBufferBytes = 1280;

// Block align and byte rate are derived, in that order, as the rate uses the align. The defaults
// with 16 bits give 2 * 16 / 8 = 4 bytes a block and 192000 bytes a second.
WAVEFORMATEX Pcm(int bits, int channels = 2, int rate = 48000) {
  WAVEFORMATEX f{};
  f.wFormatTag = 1;
  f.nChannels = static_cast<uint16_t>(channels);
  f.nSamplesPerSec = static_cast<uint32_t>(rate);
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  f.wBitsPerSample = static_cast<uint16_t>(bits);
  return f;
}

// Stands in for the engine: writes `fill` bytes of a marker and checks, on
// entry, that the buffer holds what the previous refill left (marker, then
// silence), i.e. what was just played.
struct Source {
  // The counters are shared with the thread that calls Pull. fill and silence are plain fields, so
  // they have to be set before Play.
  std::atomic<int> calls{0};
  std::atomic<int> bad_sizes{0};
  std::atomic<int> stale{0};
  int fill = kBufferBytes;
  uint8_t silence = 0;
  std::atomic<bool> seen_own{false};
};

// A first byte of 0x11 tells a buffer this callback has filled before from a fresh one, which is
// not checked. With a fill of 0 the marker is never written, so seen_own stays false.
int Pull(void* buffer, int size, void* user) {
  auto* s = static_cast<Source*>(user);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (size != kBufferBytes) ++s->bad_sizes;
  if (bytes[0] == 0x11) {
    s->seen_own = true;
    for (int i = 0; i < size; ++i) {
      const uint8_t want = i < s->fill ? 0x11 : s->silence;
      if (bytes[i] != want) {
        ++s->stale;
        // Counts a bad buffer once, however many of its bytes are wrong.
        break;
      }
    }
  }
  // Writes only the first fill bytes and reports that number. The rest is left for the player to
  // silence, which the next visit to this buffer verifies.
  std::memset(buffer, 0x11, s->fill);
  ++s->calls;
  return s->fill;
}

// True once done() holds; false after a minute (a guard against a hang).
bool WaitFor(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + 1min;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(WaveOutTest, PullsFullBuffersThroughTheCallback) {
  Source source;
  CWaveOut wave;
  const WAVEFORMATEX format = Pcm(16);
  wave.SetFormat(&format, kBufferBytes);
  wave.SetWriteWaveCB(&source, Pull);
  ASSERT_EQ(wave.Play(), 1);
  EXPECT_EQ(wave.state(), CWaveOut::kPlaying);
  // Several refills are awaited so that buffers return to Pull and its check of their old contents
  // gets to run.
  EXPECT_TRUE(WaitFor([&] { return source.calls >= 6; }));
  // The sound system leaves the quit signals to the process.
  for (const int quit : {SIGTERM, SIGINT}) {
    struct sigaction action {};
    // With a null new action, sigaction only reads the current handler and changes nothing.
    ASSERT_EQ(sigaction(quit, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << quit;
  }
  // Stopped before the results are read, so the counters no longer move.
  wave.Stop();
  EXPECT_EQ(source.bad_sizes, 0);
  EXPECT_EQ(source.stale, 0);
}

TEST(WaveOutTest, ShortReadsArePaddedWithSilenceAtOnce) {
  for (int bits : {8, 16}) {
    // Nothing, half, and all but one byte: the last leaves a single byte to pad, which catches an
    // off-by-one.
    for (int fill : {0, kBufferBytes / 2, kBufferBytes - 1}) {
      Source source;
      source.fill = fill;
      // Samples of 8 bits are unsigned with their midpoint at 0x80; those of 16 bits are signed
      // and rest at 0.
      source.silence = bits == 8 ? 0x80 : 0x00;
      CWaveOut wave;
      const WAVEFORMATEX format = Pcm(bits);
      wave.SetFormat(&format, kBufferBytes);
      wave.SetWriteWaveCB(&source, Pull);
      ASSERT_EQ(wave.Play(), 1);
      EXPECT_TRUE(WaitFor([&] { return source.calls >= 8; }));
      wave.Stop();
      EXPECT_EQ(source.stale, 0) << bits << " bits, " << fill << " bytes";
      // Shows that the check in Pull really ran for the non-empty fills; without it, a stale count
      // of 0 would prove nothing.
      EXPECT_EQ(source.seen_own, fill > 0) << bits << " bits, " << fill << " bytes";
    }
  }
}

TEST(WaveOutTest, PauseSkipsTheCallbackUntilResumed) {
  Source source;
  CWaveOut wave;
  const WAVEFORMATEX format = Pcm(16);
  wave.SetFormat(&format, kBufferBytes);
  wave.SetWriteWaveCB(&source, Pull);
  ASSERT_EQ(wave.Play(), 1);
  ASSERT_TRUE(WaitFor([&] { return source.calls >= 2; }));
  wave.SetPause(1);
  const int paused_at = source.calls;
  // A buffer lasts under 7 ms here (1280 bytes at 192000 a second), so a player that kept pulling
  // would pass the limit of one many times over.
  std::this_thread::sleep_for(200ms);
  EXPECT_LE(source.calls, paused_at + 1) << "a refill already under way may finish";
  // Pausing is not a state of its own: the player still reports that it is playing.
  EXPECT_EQ(wave.state(), CWaveOut::kPlaying);
  wave.SetPause(0);
  EXPECT_TRUE(WaitFor([&] { return source.calls > paused_at + 2; }));
  wave.Stop();
}

TEST(WaveOutTest, VolumeIsKeptAcrossStartsAndScalesSamples) {
  CWaveOut wave;
  EXPECT_EQ(wave.Volume(), 0xFFFFFFFFu);  // full at first
  wave.SetVolume(50);                     // set while closed: heard once playing
  // The level is held twice, in the upper and lower 16 bits. 50 percent of 0xFFFF is 32767.5, cut
  // to 0x7FFF.
  EXPECT_EQ(wave.Volume(), 0x7FFF7FFFu);
  const WAVEFORMATEX format = Pcm(16);
  wave.SetFormat(&format, kBufferBytes);
  // No callback is set in this test; Play succeeds without one.
  ASSERT_EQ(wave.Play(), 1);
  EXPECT_EQ(wave.Volume(), 0x7FFF7FFFu);
  wave.SetVolume(0);
  EXPECT_EQ(wave.Volume(), 0u);
  wave.Stop();
  ASSERT_EQ(wave.Play(), 1);
  EXPECT_EQ(wave.Volume(), 0u) << "a restart keeps the volume";
  // Values above 100 are limited to full volume.
  wave.SetVolume(250);
  EXPECT_EQ(wave.Volume(), 0xFFFFFFFFu);
  wave.Stop();

  int16_t words[] = {32767, -32768, 1000, -1};
  // Each sample is multiplied by just under one half and truncated: 1000 becomes 499.99, hence
  // 499, and -1 becomes 0.
  CWaveOut::ScaleVolume(reinterpret_cast<uint8_t*>(words), sizeof(words), 16, 0x7FFF);
  EXPECT_EQ(words[0], 16383);
  EXPECT_EQ(words[1], -16383);  // truncated towards zero
  EXPECT_EQ(words[2], 499);
  EXPECT_EQ(words[3], 0);
  uint8_t bytes[] = {255, 0, 128, 130};
  // 8-bit samples are scaled as distances from 128: 255 is 127 above it and keeps 63, while 130 is
  // 2 above, which shrinks to 0.99 and is cut to 0.
  CWaveOut::ScaleVolume(bytes, sizeof(bytes), 8, 0x7FFF);
  EXPECT_EQ(bytes[0], 128 + 63);
  EXPECT_EQ(bytes[1], 128 - 63);
  EXPECT_EQ(bytes[2], 128);
  EXPECT_EQ(bytes[3], 128);
}

TEST(WaveOutTest, PlayTwiceChangesNothingAndStopEndsEveryRefill) {
  Source source;
  CWaveOut wave;
  const WAVEFORMATEX format = Pcm(16);
  wave.SetFormat(&format, kBufferBytes);
  wave.SetWriteWaveCB(&source, Pull);
  ASSERT_EQ(wave.Play(), 1);
  EXPECT_EQ(wave.Play(), 0);
  ASSERT_TRUE(WaitFor([&] { return source.calls >= 2; }));
  wave.Stop();
  EXPECT_EQ(wave.state(), CWaveOut::kClosed);
  // Read after Stop has returned, so any later refill makes the counts differ.
  const int stopped_at = source.calls;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(source.calls, stopped_at);

  wave.Stop();                // already closed
  ASSERT_EQ(wave.Play(), 1);  // playable again
  EXPECT_TRUE(WaitFor([&] { return source.calls > stopped_at; }));
}

// Play answers 0 for each missing or unusable setting, tried one at a time on the same player, so
// an earlier failure must not leave it open.
TEST(WaveOutTest, MissingDeviceOrUnplayableFormatMakesASilentPlayer) {
  Source source;
  CWaveOut wave;
  wave.SetWriteWaveCB(&source, Pull);
  EXPECT_EQ(wave.Play(), 0);  // no format yet

  WAVEFORMATEX odd = Pcm(12);
  wave.SetFormat(&odd, kBufferBytes);
  EXPECT_EQ(wave.Play(), 0);
  const WAVEFORMATEX format = Pcm(16);
  wave.SetFormat(&format, 0);
  EXPECT_EQ(wave.Play(), 0);

  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  wave.SetFormat(&format, kBufferBytes);
  EXPECT_EQ(wave.Play(), 0);
  // The environment is shared by the whole process, so the driver is put back for tests that run
  // later.
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);

  EXPECT_EQ(wave.state(), CWaveOut::kClosed);
  // Pausing and stopping must be accepted on a player that never opened, and none of the failed
  // starts may have reached the callback.
  wave.SetPause(1);
  wave.Stop();
  EXPECT_EQ(source.calls, 0);
}

}  // namespace
