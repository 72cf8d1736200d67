// Every export returns 1 for a null handle and does nothing else.
#include <new>

#include "engine/av_convert.h"
#include "engine/kamu_convert.h"

int _KAMU_OpenConvert(const char* plugin, const char (*paths)[260], const int* channels, int count,
                      int codec, int audioChannel, const PasswordEntry* passwords,
                      int passwordCount, int* widths, int* heights, CAVConvert** out) {
  if (!out) return 1;
  auto* convert = new (std::nothrow) CAVConvert;
  if (!convert) return 1;
  const int result = convert->Open(plugin, paths, channels, count, codec, audioChannel, passwords,
                                   passwordCount, widths, heights);
  if (result != 0) {
    delete convert;
    return result;
  }
  *out = convert;
  return 0;
}

int _KAMU_SetConvertCallBack(CAVConvert* handle, void* user, ConvertCallback callback) {
  if (!handle) return 1;
  handle->SetCallBack(user, callback);
  return 0;
}

int _KAMU_SetConvertVideoParam(const int* flags, CAVConvert* handle, int saturation, int hue,
                               int brightness, int contrast) {
  if (!handle) return 1;
  handle->SetVideoParam(flags, saturation, hue, brightness, contrast);
  return 0;
}

int _KAMU_StartConvert(CAVConvert* handle, int startMs, int endMs, const char* path,
                       int /*unused*/) {
  if (!handle) return 1;
  return handle->Start(startMs, endMs, path);
}

int _KAMU_StopConvert(CAVConvert* handle) {
  if (!handle) return 1;
  return handle->Stop();
}

int _KAMU_CloseConvert(CAVConvert* handle) {
  if (!handle) return 1;
  delete handle;
  return 0;
}
