#include "display/wave_out.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kWaveFormatPcm = 1;

// SDL's subsystem count and device list are process-wide.
std::mutex& SdlMutex() {
  static std::mutex mutex;
  return mutex;
}

bool Playable(const WAVEFORMATEX& format, int buffer_bytes) {
  return format.wFormatTag == kWaveFormatPcm && format.nChannels >= 1 && format.nChannels <= 8 &&
         format.nSamplesPerSec >= 1000 && format.nSamplesPerSec <= 384000 &&
         (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && buffer_bytes > 0;
}

// SDL keeps data for each thread that calls it and frees it only for threads
// of its own; the sound is started and stopped on the player's threads too
// (its clock thread at the end of a group).
void ReleaseThreadData() { SDL_TLSCleanup(); }

// Silence: the mid value of unsigned 8-bit samples, zero for signed 16-bit ones.
uint8_t SilenceOf(int bits) { return bits == 8 ? 0x80 : 0x00; }

}  // namespace

CWaveOut::~CWaveOut() { Stop(); }

void CWaveOut::SetFormat(const WAVEFORMATEX* format, int buffer_bytes) {
  if (!format) return;
  CAutoLock lock(&wave_lock_);
  format_ = *format;
  buffer_bytes_ = buffer_bytes;
}

void CWaveOut::SetWriteWaveCB(void* user, WriteWaveCallback callback) {
  std::lock_guard lock(callback_mutex_);
  callback_user_ = user;
  callback_ = callback;
}

bool CWaveOut::OpenDevice() {
  std::lock_guard lock(SdlMutex());
  // SDL's own quit handlers would swallow SIGTERM and SIGINT: the process
  // that plays decides what those signals do.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReleaseThreadData();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format_.nSamplesPerSec);
  want.format = format_.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format_.nChannels);
  // About one play buffer per device period, as a power of two.
  const int frames = buffer_bytes_ / (format_.nChannels * format_.wBitsPerSample / 8);
  Uint16 samples = 64;
  while (samples < 4096 && samples * 2 <= frames) samples *= 2;
  want.samples = samples;
  want.callback = &CWaveOut::AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ReleaseThreadData();
  return device_ != 0;
}

int CWaveOut::Play() {
  CAutoLock lock(&wave_lock_);
  if (state_ == kPlaying || !Playable(format_, buffer_bytes_)) return 0;
  bits_ = format_.wBitsPerSample;
  silence_ = SilenceOf(bits_);
  for (auto& buffer : buffers_) buffer.assign(buffer_bytes_, silence_);
  playing_ = 0;
  read_pos_ = 0;
  stop_requested_ = false;
  paused_ = false;
  if (!OpenDevice()) {
    for (auto& buffer : buffers_) std::vector<uint8_t>().swap(buffer);
    return 0;
  }
  state_ = kPlaying;
  SDL_PauseAudioDevice(device_, 0);
  return 1;
}

void CWaveOut::Stop() {
  CAutoLock lock(&wave_lock_);
  if (state_ != kPlaying) return;
  stop_requested_ = true;
  state_ = kStopping;
  {
    // Closing waits for the audio thread to end, so no refill outlives it.
    std::lock_guard sdl(SdlMutex());
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ReleaseThreadData();
  }
  device_ = 0;
  for (auto& buffer : buffers_) std::vector<uint8_t>().swap(buffer);
  state_ = kClosed;
}

void CWaveOut::SetPause(int pause) { paused_ = pause != 0; }

void CWaveOut::SetVolume(int volume) {
  CAutoLock lock(&wave_lock_);
  const uint32_t scaled = static_cast<uint32_t>(static_cast<uint16_t>(volume)) * 0xFFFF / 100;
  volume_ = static_cast<uint16_t>(std::min<uint32_t>(scaled, 0xFFFF));
}

uint32_t CWaveOut::Volume() const {
  CAutoLock lock(&wave_lock_);
  const uint32_t v = volume_;
  return v | (v << 16);
}

void CWaveOut::ScaleVolume(uint8_t* samples, int bytes, int bits_per_sample, uint16_t volume) {
  if (volume == 0xFFFF) return;
  if (bits_per_sample == 8) {
    for (int i = 0; i < bytes; ++i) {
      samples[i] = static_cast<uint8_t>(128 + (samples[i] - 128) * int64_t{volume} / 0xFFFF);
    }
    return;
  }
  for (int i = 0; i + 1 < bytes; i += 2) {
    int16_t s;
    std::memcpy(&s, samples + i, 2);
    s = static_cast<int16_t>(s * int64_t{volume} / 0xFFFF);
    std::memcpy(samples + i, &s, 2);
  }
}

void SDLCALL CWaveOut::AudioCallback(void* self, Uint8* stream, int len) {
  static_cast<CWaveOut*>(self)->Render(stream, len);
}

// Plays the buffers in turn; each one is refilled as soon as it has been played.
void CWaveOut::Render(uint8_t* stream, int len) {
  if (stop_requested_) {
    std::memset(stream, silence_, len);
    return;
  }
  int done = 0;
  while (done < len) {
    std::vector<uint8_t>& buffer = buffers_[playing_];
    const size_t n = std::min(static_cast<size_t>(len - done), buffer.size() - read_pos_);
    std::memcpy(stream + done, buffer.data() + read_pos_, n);
    done += static_cast<int>(n);
    read_pos_ += n;
    if (read_pos_ == buffer.size()) {
      Refill(&buffer);
      playing_ ^= 1;
      read_pos_ = 0;
    }
  }
  ScaleVolume(stream, len, bits_, volume_);
}

// A short read is padded with silence at once, so old sound is never replayed.
void CWaveOut::Refill(std::vector<uint8_t>* buffer) {
  if (stop_requested_) return;
  const int size = static_cast<int>(buffer->size());
  int written = 0;
  if (!paused_) {
    WriteWaveCallback callback;
    void* user;
    {
      std::lock_guard lock(callback_mutex_);
      callback = callback_;
      user = callback_user_;
    }
    if (callback) written = std::clamp(callback(buffer->data(), size, user), 0, size);
  }
  std::fill(buffer->begin() + written, buffer->end(), silence_);
}
