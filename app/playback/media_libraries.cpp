/*
 * Starts both media libraries in order and releases them in reverse.
 */
#include "app/playback/media_libraries.h"

#include "engine/kamu.h"

void InitMediaLibraries() {
  _VEXO_Initialize();
  _KAMU_Initialize();
}

void UnInitMediaLibraries() {
  _KAMU_UnInitialize();
  _VEXO_UnInitialize();
}
