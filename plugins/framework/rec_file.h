// An opened recording. Each format derives one class; the plug-in exports
// take the object's lock around every call, so subclasses need not.
#pragma once

#include <cstdint>
#include <string>

#include "base/mutex_lock.h"
#include "plugins/framework/fenu_types.h"

class CRecFile {
 public:
  CRecFile();
  virtual ~CRecFile() = default;
  CRecFile(const CRecFile&) = delete;
  CRecFile& operator=(const CRecFile&) = delete;

  // 0 opened, 1 failure, 2 encrypted and no listed password fits while refuse
  // is non-zero.
  virtual int Open(const char* path, int channel, const PasswordEntry* passwords, int count, int refuse) = 0;
  virtual int Close() = 0;
  virtual int SeekBegin() = 0;
  // 0 a frame was read, 1 end of file or error.
  virtual int ReadFrame(FrameRecord* frame, FrameRecord* info) = 0;
  virtual int SeekIFrame(uint64_t timeStamp) = 0;
  // The format's two key-frame steps; their direction depends on the format.
  virtual int BackwardIFrame(FrameRecord* frame, FrameRecord* info) = 0;
  virtual int ForwardIFrame(FrameRecord* frame, FrameRecord* info) = 0;
  virtual uint64_t SeekIFrameAndGetPts(uint64_t timeStamp) = 0;

  int GetWaveFormat(WAVEFORMATEX* format, int* bufferBytes, int* codec, int* variant) const;
  int GetFileInfo(FileInfo* info) const;
  // Copy in every case; 0 when the recording carries them, else 1.
  int GetTerminalInfo(TerminalInfo* terminal) const;
  int GetIONames(IONameBlock* names) const;

  CMutexLock& Lock() { return lock_; }

 protected:
  // Copies a device text of a recording's header into a TerminalInfo field:
  // at most 19 characters, ending early at a NUL.
  static void CopyDeviceText(char (&out)[20], const uint8_t* field);

  std::string path_;
  WAVEFORMATEX waveFormat_;
  int audioBufferBytes_ = 1280;
  int audioCodec_ = 0;
  int codecVariant_ = 1;
  FileInfo fileInfo_{};
  bool hasTerminalInfo_ = false;
  TerminalInfo terminalInfo_{};
  bool hasIONames_ = false;
  IONameBlock ioNames_{};

 private:
  CMutexLock lock_;
};
