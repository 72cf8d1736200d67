// Plays PCM sound on the default audio device. Two play buffers take turns:
// whenever the device has played one, the player refills it by pulling bytes
// from its owner through the write-wave callback. A player whose device cannot
// be opened stays closed and silent; nothing is reported.
#pragma once

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/auto_lock.h"
#include "base/mutex_lock.h"
#include "display/vexo.h"
#include "platform/core/win_types.h"

class CWaveOut {
 public:
  enum State { kPlaying = 0, kStopping = 1, kClosed = 2 };
  static constexpr int kDefaultBufferBytes = 1280;

  CWaveOut() = default;
  ~CWaveOut();
  CWaveOut(const CWaveOut&) = delete;
  CWaveOut& operator=(const CWaveOut&) = delete;

  // Takes effect at the next Play.
  void SetFormat(const WAVEFORMATEX* format, int buffer_bytes);
  void SetWriteWaveCB(void* user, WriteWaveCallback callback);
  // 1 when the device started, 0 when already playing or it cannot start.
  int Play();
  // Returns once no refill can run any more.
  void Stop();
  // While paused the device keeps running and plays silence.
  void SetPause(int pause);
  // 0..100. Kept while the device is closed and across stops and starts, so
  // the last volume set is heard whenever the player plays.
  void SetVolume(int volume);

  // The volume, left channel in the low and right in the high 16 bits.
  uint32_t Volume() const;
  int state() const { return state_; }

  // Scales PCM samples (8-bit unsigned or 16-bit signed) by volume / 0xFFFF.
  static void ScaleVolume(uint8_t* samples, int bytes, int bits_per_sample, uint16_t volume);

 private:
  static void SDLCALL AudioCallback(void* self, Uint8* stream, int len);
  bool OpenDevice();
  void Render(uint8_t* stream, int len);
  void Refill(std::vector<uint8_t>* buffer);

  // Serialises Play, Stop and the volume; the audio thread never takes it.
  mutable CMutexLock wave_lock_;
  std::atomic<int> state_{kClosed};
  SDL_AudioDeviceID device_ = 0;
  std::vector<uint8_t> buffers_[2];
  int buffer_bytes_ = kDefaultBufferBytes;
  std::atomic<bool> paused_{false};
  std::atomic<bool> stop_requested_{false};
  std::atomic<uint16_t> volume_{0xFFFF};
  WAVEFORMATEX format_{};

  std::mutex callback_mutex_;
  WriteWaveCallback callback_ = nullptr;
  void* callback_user_ = nullptr;

  // Set by Play before the device starts, then used by the audio thread only.
  int bits_ = 16;
  uint8_t silence_ = 0;
  int playing_ = 0;
  size_t read_pos_ = 0;
};
