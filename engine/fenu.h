// One recording opened through a plug-in. Closing it (destruction) closes the
// plug-in's handle; the plug-in stays loaded.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/fenu_entity.h"

class CFenu {
 public:
  CFenu(CFenuEntity* entity, FENU_HANDLE handle) : entity_(entity), handle_(handle) {}
  virtual ~CFenu() { entity_->FECloseFile(handle_); }
  CFenu(const CFenu&) = delete;
  CFenu& operator=(const CFenu&) = delete;

  // First time stamp in microseconds.
  uint64_t GetFirstPts();
  // Duration in milliseconds.
  uint32_t GetDuration();
  int GetWaveFormat(WAVEFORMATEX* format, int* bufferBytes, int* codec, int* variant);
  int GetFileInfo(FileInfo* out);
  int GetIOName(IONameBlock* out);
  int GetTerminalInfo(TerminalInfo* out);
  int SeekBegin();
  // 0 when a frame was read, 1 at the end or on error; data pointers are
  // cleared first.
  int ReadFrame(FrameRecord* frame, FrameRecord* info);
  int SeekIFrame(uint64_t timeStamp);
  uint64_t SeekIFrameAndGetPts(uint64_t timeStamp);
  // The time to hand the key-frame seeks for timeStamp. Plug-ins refuse a
  // time outside the recording or each place it differently: nothing when
  // timeStamp lies before the first frame (the recording plays from its
  // beginning), the last time stamp the plug-in knows when it lies after it.
  std::optional<uint64_t> SeekAim(uint64_t timeStamp);
  // The device's watermark flags: non-zero when it marks its frames.
  int HasWatermark();
  // 1 when the frame carries the device's mark, else 0.
  int VerifyWatermark(const uint8_t* data, uint32_t length);

  CFenuEntity* Entity() const { return entity_; }
  FENU_HANDLE Handle() const { return handle_; }

 private:
  CFenuEntity* entity_;
  FENU_HANDLE handle_;
};
