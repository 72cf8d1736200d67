// Conversion of a channel group into one AVI file: not available in this
// build, so every call fails.
#include "engine/kamu.h"

int _KAMU_OpenConvert(const char*, const char (*)[MAX_PATH], const int*, int, int, int,
                      const PasswordEntry*, int, int*, int*, CAVConvert**) {
  return 1;
}

int _KAMU_SetConvertCallBack(CAVConvert*, void*, ConvertCallback) { return 1; }

int _KAMU_SetConvertVideoParam(const int*, CAVConvert*, int, int, int, int) { return 1; }

int _KAMU_StartConvert(CAVConvert*, int, int, const char*, int) { return 1; }

int _KAMU_StopConvert(CAVConvert*) { return 1; }

int _KAMU_CloseConvert(CAVConvert*) { return 1; }
