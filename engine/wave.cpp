/*
 * Plays a channel's voice blocks through a libvexo player that pulls its sound. The library calls
 * WriteWaveCallback, which finds the object through the user pointer and runs Fill; Fill copies
 * out decoded PCM and has DecodeOne pop and decode the next block when the last is used up. Play
 * and Fill share the decoded range under decodedMutex_.
 */
#include "engine/wave.h"

#include <algorithm>
#include <cstring>

#include "engine/audio_decoder_choice.h"
#include "engine/channel_owner.h"

CWave::CWave(CFrameQueue* queue, CChannelOwner* owner)
    : queue_(queue), block_(kBlockBufferBytes, 0), owner_(owner) {
  if (_VEXO_WVOpenWave(&wave_) != 0) wave_ = nullptr;
  _VEXO_WVSetWriteWaveCB(wave_, this, &CWave::WriteWaveCallback);
}

CWave::~CWave() {
  _VEXO_WVCloseWave(wave_);
  wave_ = nullptr;
}

int CWave::SetFormat(const WAVEFORMATEX& format, int bufferBytes) {
  return _VEXO_WVSetWaveFormat(wave_, &format, bufferBytes);
}

int CWave::Play() {
  {
    std::lock_guard<std::mutex> hold(decodedMutex_);
    // Equal values mean that nothing is left, so the next fill starts with a fresh block.
    decodedBytes_ = pending_ = 0;
  }
  return _VEXO_WVPlayWave(wave_);
}

int CWave::Stop() { return _VEXO_WVStopWave(wave_); }

int CWave::SetVolume(int volume) {
  volume_ = volume;
  return _VEXO_WVSetVolume(wave_, volume);
}

int CWave::WriteWaveCallback(void* buffer, int size, void* user) {
  return static_cast<CWave*>(user)->Fill(static_cast<uint8_t*>(buffer), size);
}

int CWave::Fill(uint8_t* output, int size) {
  if (size <= 0 || !output) return 0;
  std::lock_guard<std::mutex> hold(decodedMutex_);
  const auto* decoded = reinterpret_cast<const uint8_t*>(decoded_.data());
  int written = 0;
  while (written < size) {
    if (pending_ == decodedBytes_) {
      pending_ = 0;
      decodedBytes_ = DecodeOne();
      // A refused block ends the fill just as an empty queue does; the next fill goes on with the
      // block after it.
      if (decodedBytes_ <= 0) {
        decodedBytes_ = 0;
        break;
      }
    }
    // With 640 bytes decoded and 400 asked for, 400 are copied and pending_ stays at 400, leaving
    // 240 for the next fill.
    const int take = std::min(decodedBytes_ - pending_, size - written);
    std::memcpy(output + written, decoded + pending_, static_cast<size_t>(take));
    pending_ += take;
    written += take;
  }
  return written;
}

int CWave::DecodeOne() {
  FrameQueueEntry entry{};
  if (!queue_ || !queue_->Pop(entry, block_.data(), kBlockBufferBytes)) return 0;
  // The header announces the payload; a block shorter than that is cut.
  if (entry.length < 4) return 0;
  const int announced = AnnouncedVoiceBlockSize(block_.data());
  if (announced <= 4 || announced > static_cast<int>(entry.length)) return 0;
  // Fill holds decodedMutex_ here, so the owner must not call Play or Fill from within the choice:
  // the mutex is not recursive.
  if (!decoder_) {
    // The block that served for the choice is not played.
    if (owner_) owner_->ChooseAudioDecoder(block_.data(), static_cast<int>(entry.length));
    return 0;
  }
  int samples = 0;
  if (decoder_->Decode(block_.data(), decoded_.data(), &samples) != 1) return 0;
  // Samples become bytes, 320 giving 640; the clamp keeps Fill from reading past decoded_.
  return std::clamp(samples, 0, kVoiceMaxSamples) * 2;
}
