// A conversion handle: one recording period converted on its own thread into
// one AVI file, either one channel's H.264 stream copied ("h264") or a
// mosaic of every channel re-encoded as MPEG-4 ("xvid"), with 16-bit PCM
// sound. Progress and the end are reported through the ConvertCallback.
#pragma once

#include <memory>

#include "base/thread_base.h"
#include "engine/avi_output.h"
#include "engine/kamu_convert.h"
#include "engine/src_data.h"

class CAVConvert {
 public:
  CAVConvert() = default;
  virtual ~CAVConvert() { Close(); }
  CAVConvert(const CAVConvert&) = delete;
  CAVConvert& operator=(const CAVConvert&) = delete;

  // Opens every channel; codec non-zero re-encodes. 0, or the failing
  // channel's open result (nothing is kept then).
  int Open(const char* plugin, const char (*paths)[260], const int* channels, int count, int codec,
           int audioIndex, const PasswordEntry* passwords, int passwordCount, int* widths,
           int* heights);
  void SetCallBack(void* user, ConvertCallback callback);
  void SetVideoParam(const int* flags, int saturation, int hue, int brightness, int contrast);
  // Creates the file and starts converting [startMs, endMs]: 0; 1 when a
  // file is open already, nothing was opened, or the file cannot be made.
  int Start(int startMs, int endMs, const char* path);
  // Ends the thread (waiting for it, and it closes the file); 0.
  int Stop();
  // Stop, then the channels are closed; 0.
  int Close();

 private:
  static int ConvertThread(void* self);
  // Converts and closes the file. The end report's value: 1 when stopped
  // or failed, 0 at the end.
  int Convert();
  // Writes frames until the end, the end of the range, a stop or a write
  // error; the same value as Convert.
  int WriteFrames();
  void Report(int kind, int value);

  ConvertCallback callback_ = nullptr;
  void* user_ = nullptr;
  CThreadBase thread_;
  std::unique_ptr<CSrcData> source_;
  // Set from Start until Stop; the thread closes it.
  AviOutput* avi_ = nullptr;
  char fourcc_[5] = {};
};
