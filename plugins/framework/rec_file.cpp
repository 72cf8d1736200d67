/*
 * Sets the defaults that a format's class may replace and hands out copies of the stored
 * descriptions; each getter skips a null output pointer.
 */
#include "plugins/framework/rec_file.h"

#include <cstring>

CRecFile::CRecFile() {
  // 8 kHz mono 16-bit PCM unless the format says otherwise.
  waveFormat_ = WAVEFORMATEX{1, 1, 8000, 16000, 2, 16, 0, 0};
  fileInfo_.framesPerSecond = 25;
}

void CRecFile::CopyDeviceText(char (&out)[20], const uint8_t* field) {
  std::memset(out, 0, sizeof(out));
  // Copying at most 19 bytes leaves the last zero from memset as terminator, so the device field
  // itself needs no NUL.
  std::memcpy(out, field, strnlen(reinterpret_cast<const char*>(field), sizeof(out) - 1));
}

int CRecFile::GetWaveFormat(WAVEFORMATEX* format, int* bufferBytes, int* codec,
                            int* variant) const {
  if (format) *format = waveFormat_;
  if (bufferBytes) *bufferBytes = audioBufferBytes_;
  if (codec) *codec = audioCodec_;
  if (variant) *variant = codecVariant_;
  return kFenuOk;
}

int CRecFile::GetFileInfo(FileInfo* info) const {
  if (info) *info = fileInfo_;
  return kFenuOk;
}

int CRecFile::GetTerminalInfo(TerminalInfo* terminal) const {
  // The copy happens even on failure, so the caller then gets the stored values, zeros by default.
  if (terminal) *terminal = terminalInfo_;
  return hasTerminalInfo_ ? kFenuOk : kFenuFail;
}

int CRecFile::GetIONames(IONameBlock* names) const {
  if (names) *names = ioNames_;
  return hasIONames_ ? kFenuOk : kFenuFail;
}
