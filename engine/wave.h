// A playback channel's sound: one wave-out player of libvexo that pulls PCM
// through the write-wave callback, which decodes voice blocks from the
// channel's audio queue.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "display/vexo.h"
#include "engine/adec.h"
#include "engine/frame_queue.h"
#include "platform/hisi/hi_voice.h"

class CChannelOwner;

class CWave {
 public:
  // Neither the queue nor the owner is owned.
  CWave(CFrameQueue* queue, CChannelOwner* owner);
  virtual ~CWave();
  CWave(const CWave&) = delete;
  CWave& operator=(const CWave&) = delete;

  // Not owned. Set at open, or by the owner from within a fill; the decoder
  // is deleted only after the sound has been stopped.
  void SetDecoder(CADEC* decoder) { decoder_ = decoder; }

  int SetFormat(const WAVEFORMATEX& format, int bufferBytes);
  // Sound left over from before is let go first.
  int Play();
  int Stop();
  int SetVolume(int volume);
  // The last volume set (0..100), in force whenever the sound plays.
  int Volume() const { return volume_; }

  // Writes up to size bytes of sound into output; the number written. A
  // decoded block that does not fit is kept for the next fill.
  int Fill(uint8_t* output, int size);

  static int WriteWaveCallback(void* buffer, int size, void* user);

 private:
  static constexpr int kBlockBufferBytes = 2048;

  // Decodes the next queued block into decoded_; its bytes, or 0 when the
  // queue is empty, the block is not decodable or no decoder is chosen yet.
  int DecodeOne();

  CWaveOut* wave_ = nullptr;
  std::atomic<int> volume_{100};
  CFrameQueue* queue_;
  CADEC* decoder_ = nullptr;
  std::vector<uint8_t> block_;
  CChannelOwner* owner_;
  // Decoded sound not yet handed out: decoded_[pending_, decodedBytes_).
  std::mutex decodedMutex_;
  std::array<int16_t, kVoiceMaxSamples> decoded_{};
  int decodedBytes_ = 0;
  int pending_ = 0;
};
