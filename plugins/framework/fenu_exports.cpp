// The plug-in exports, shared by every plug-in: each forwards to the
// plug-in's policy or to the opened recording behind the handle, holding the
// recording's lock so that a seek and a read never interleave.
#include "plugins/framework/fenu_exports.h"

#include <cstring>
#include <memory>

#include "base/auto_lock.h"
#include "plugins/framework/rec_search.h"

namespace {

// Turns plain C calls into calls on C++ objects. Searches and name or file checks go to the object
// from GetRecSearch, with no lock taken here, while calls on an open recording pass through
// Locked, which turns the handle back into a CRecFile. Both routes run inside Guarded, so a throw
// becomes the call's failure value. FENU_FEOpenFile hands ownership of a recording to the caller
// as the handle, and FENU_FECloseFile takes it back and destroys it, so a handle must be closed
// once and not used afterwards. FENU_CheckWaterMark needs no recording and reads just the bytes it
// gets.
CRecFile* File(FENU_HANDLE handle) { return static_cast<CRecFile*>(handle); }

// No exception leaves a plug-in: its caller binds plain functions and cannot
// unwind them. What throws (an allocation that fails, say) fails the call.
template <typename Op>
auto Guarded(decltype(std::declval<Op>()()) fail, Op op) noexcept {
  try {
    return op();
  } catch (...) {
    return fail;
  }
}

// Runs op on the handle's recording under its lock; fail for a null handle.
template <typename Op>
auto Locked(FENU_HANDLE handle, decltype(std::declval<Op>()(std::declval<CRecFile&>())) fail, Op op) {
  CRecFile* file = File(handle);
  if (!file) return fail;
  // The lock is taken inside Guarded, so a throw from op releases it during unwinding, before fail
  // is returned.
  return Guarded(fail, [&] {
    CAutoLock lock(&file->Lock());
    return op(*file);
  });
}

}  // namespace

int FENU_Initialize() { return kFenuOk; }

int FENU_UnInitialize() { return kFenuOk; }

int FENU_SearchDay(const char* root, void* user, SearchDayCallback callback) {
  // Without a callback there is nobody to report to, so the search is skipped and counts as a
  // success; the other searches do the same.
  if (!callback) return kFenuOk;
  return Guarded(kFenuFail, [&] { return GetRecSearch().SearchDay(root, user, callback); });
}

int FENU_SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) {
  if (!callback) return kFenuOk;
  return Guarded(kFenuFail, [&] { return GetRecSearch().SearchFile(dayFolder, user, callback); });
}

int FENU_SearchMatchFile(const char* path, void* user, SearchSetCallback callback) {
  if (!callback) return kFenuOk;
  return Guarded(kFenuFail, [&] { return GetRecSearch().SearchMatchFile(path, user, callback); });
}

int FENU_SearchEvent(const char* folder, void* user, SearchEventCallback callback) {
  if (!callback) return kFenuOk;
  return Guarded(kFenuFail, [&] { return GetRecSearch().SearchEvent(folder, user, callback); });
}

int FENU_CheckFileName(const char* path) {
  return Guarded(kFenuFail,
                 [&] { return path && GetRecSearch().CheckFileName(path) ? kFenuOk : kFenuFail; });
}

int FENU_CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse,
                   TerminalInfo* terminal, IONameBlock* ioNames) {
  return Guarded(kFenuFail, [&] {
    return GetRecSearch().CheckFile(path, passwords, count, refuse, terminal, ioNames);
  });
}

int FENU_CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                     TerminalInfo* terminal, IONameBlock* ioNames) {
  return Guarded(kFenuFail, [&] {
    return GetRecSearch().CheckFolder(folder, passwords, count, refuse, terminal, ioNames);
  });
}

int FENU_FEOpenFile(const char* path, int channel, const PasswordEntry* passwords, int count, int refuse,
                    FENU_HANDLE* out) {
  if (!path || !out) return kFenuFail;
  // The return type is spelled out because the lambda returns both an int and a FenuResult, which
  // deduction would reject.
  return Guarded(kFenuFail, [&]() -> int {
    // Starts as a failure, so an open that yields no recording and sets no code still reports one.
    int error = kFenuFail;
    std::unique_ptr<CRecFile> file = GetRecSearch().OpenFile(path, channel, passwords, count, refuse, &error);
    if (!file) return error;
    *out = file.release();
    return kFenuOk;
  });
}

int FENU_FECloseFile(FENU_HANDLE handle) {
  std::unique_ptr<CRecFile> file(File(handle));
  if (!file) return kFenuFail;
  // The lock lives only within this lambda, so it is released before file goes out of scope and
  // destroys the recording.
  Guarded(kFenuFail, [&] {
    CAutoLock lock(&file->Lock());
    return file->Close();
  });
  // The result of Close, or a throw from it, is dropped: the recording is destroyed either way and
  // the handle is no longer usable.
  return kFenuOk;
}

int FENU_FEGetWaveFormat(FENU_HANDLE handle, WAVEFORMATEX* format, int* bufferBytes, int* codec, int* variant) {
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.GetWaveFormat(format, bufferBytes, codec, variant); });
}

int FENU_FEGetFileInfo(FENU_HANDLE handle, FileInfo* info) {
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.GetFileInfo(info); });
}

int FENU_FEGetIOName(FENU_HANDLE handle, IONameBlock* names) {
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.GetIONames(names); });
}

int FENU_FEGetTerminalInfo(FENU_HANDLE handle, TerminalInfo* terminal) {
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.GetTerminalInfo(terminal); });
}

int FENU_FESeekBegin(FENU_HANDLE handle) {
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.SeekBegin(); });
}

int FENU_FEReadFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info) {
  if (!frame || !info) return kFenuFail;
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.ReadFrame(frame, info); });
}

int FENU_FESeekIFrame(FENU_HANDLE handle, uint64_t timeStamp) {
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.SeekIFrame(timeStamp); });
}

uint64_t FENU_FESeekIFrameAndGetPts(FENU_HANDLE handle, uint64_t timeStamp) {
  // The failure value has to be a uint64_t like the result; it is returned for a throw as well as
  // for a null handle.
  return Locked(handle, uint64_t{1}, [&](CRecFile& f) { return f.SeekIFrameAndGetPts(timeStamp); });
}

int FENU_FEBackwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info) {
  if (!frame || !info) return kFenuFail;
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.BackwardIFrame(frame, info); });
}

int FENU_FEForwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info) {
  if (!frame || !info) return kFenuFail;
  return Locked(handle, kFenuFail, [&](CRecFile& f) { return f.ForwardIFrame(frame, info); });
}

int FENU_CheckWaterMark(const uint8_t* data, uint32_t length) {
  if (!data || length < 4) return kFenuFail;
  uint32_t word;
  // Copied rather than read through a cast pointer, because the frame's end need not be aligned
  // for a 32-bit word.
  std::memcpy(&word, data + length - 4, sizeof(word));
  // The word holds the tag plus the count of bytes before it. For length 104, a stored 0x005776B8
  // less 100 gives 0x00577654, whose low bytes 54 76 57 are the tag on a little-endian host.
  word -= length - 4;
  char stamp[3];
  std::memcpy(stamp, &word, sizeof(stamp));
  // Neither array ends with a NUL, so the compare is bounded to three bytes; the word's fourth
  // byte is not checked.
  return std::strncmp(stamp, kWatermarkTag, sizeof(stamp)) == 0 ? kFenuOk : kFenuFail;
}
