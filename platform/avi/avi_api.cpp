// The AR_* and AW_* calls over CAviReader and CAviWriter; a handle is the
// object.
#include "platform/avi/avi_api.h"

#include <memory>

#include "platform/avi/avi_reader.h"
#include "platform/avi/avi_writer.h"

namespace {

// The cast checks nothing: a reader handle must come from AR_OpenFile and a writer handle from
// AW_OpenFile, and neither may go to the other family of calls.
CAviReader* Reader(AVI_HANDLE handle) { return static_cast<CAviReader*>(handle); }
CAviWriter* Writer(AVI_HANDLE handle) { return static_cast<CAviWriter*>(handle); }

// On entry length is the buffer's capacity, on return the frame's size. It is also set, with the
// other outputs, when the result is neither read nor end, so the caller learns how much room the
// frame needs. At the end the outputs stay untouched. The pointers after keyOnly may be null.
int ReadSized(AVI_HANDLE handle, uint8_t* buffer, uint32_t* length, bool keyOnly, int* kind,
              int* key, uint64_t* timeStamp, uint64_t* further) {
  if (!handle || !buffer || !length) return kAviFrameEnd;
  CAviReader::Frame frame{};
  uint64_t number = 0;
  const AviReadResult result = Reader(handle)->Read(buffer, *length, keyOnly, frame, number);
  if (result == kAviFrameEnd) return result;
  *length = frame.size;
  if (kind) *kind = frame.kind;
  if (key) *key = frame.key ? 1 : 0;
  if (timeStamp) *timeStamp = frame.timeStamp;
  if (further) *further = number;
  return result;
}

// The length read, or 0 at the end; longer frames than the buffer's are
// passed over.
int Read(AVI_HANDLE handle, bool keyOnly, uint8_t* buffer, int* kind, int* key, uint64_t* timeStamp,
         uint64_t* further) {
  for (;;) {
    // Set anew on each turn, because ReadSized has replaced it with the size of the frame that did
    // not fit; keeping that would claim more room than there is. Callers must provide
    // kAviReadBufferSize bytes, as no capacity is passed in.
    uint32_t length = kAviReadBufferSize;
    const int result = ReadSized(handle, buffer, &length, keyOnly, kind, key, timeStamp, further);
    if (result == kAviFrameRead) return static_cast<int>(length);
    if (result == kAviFrameEnd) return 0;
    Reader(handle)->PassOver();
  }
}

}  // namespace

// The caller owns the handle and gives it back through AR_CloseFile. If opening fails, the
// unique_ptr deletes the reader.
AVI_HANDLE AR_OpenFile(const char* path) {
  if (!path) return nullptr;
  auto reader = std::make_unique<CAviReader>();
  return reader->Open(path) ? reader.release() : nullptr;
}

int AR_Get_Total_Time(AVI_HANDLE handle) { return handle ? Reader(handle)->TotalSeconds() : 0; }

int AR_Seek_FirstIFrame(AVI_HANDLE handle) {
  return handle && Reader(handle)->SeekFirstKey() ? 0 : 1;
}

int AR_ReadFrame(AVI_HANDLE handle, uint8_t* buffer, int* kind, int* key, uint64_t* timeStamp,
                 uint64_t* further) {
  return Read(handle, false, buffer, kind, key, timeStamp, further);
}

int AR_ForwardIFrame(AVI_HANDLE handle, uint8_t* buffer, int* kind, int* key, uint64_t* timeStamp,
                     uint64_t* further) {
  return Read(handle, true, buffer, kind, key, timeStamp, further);
}

int AR_ReadFrameSized(AVI_HANDLE handle, uint8_t* buffer, uint32_t* length, int keyOnly, int* kind,
                      int* key, uint64_t* timeStamp, uint64_t* further) {
  return ReadSized(handle, buffer, length, keyOnly != 0, kind, key, timeStamp, further);
}

// Answers 0 on success and 1 on failure; reached may be null and is written only on success.
int AR_Seek_IFrame(AVI_HANDLE handle, uint64_t timeStamp, uint64_t* reached) {
  uint64_t at = 0;
  if (!handle || !Reader(handle)->SeekKey(timeStamp, at)) return 1;
  if (reached) *reached = at;
  return 0;
}

// A null handle is accepted, since deleting null does nothing.
int AR_CloseFile(AVI_HANDLE handle) {
  delete Reader(handle);
  return 0;
}

AVI_HANDLE AW_OpenFile(const char* path) {
  if (!path) return nullptr;
  auto writer = std::make_unique<CAviWriter>();
  return writer->Open(path) ? writer.release() : nullptr;
}

int AW_set_index(AVI_HANDLE handle, int on) {
  if (!handle) return 1;
  Writer(handle)->SetIndex(on != 0);
  return 0;
}

// extra must point to an AviVideoExtra. The sizes are checked while still signed, as -1 would turn
// into 4294967295 in the cast. The two unnamed parameters are ignored.
int AW_Set_Video(AVI_HANDLE handle, int width, int height, int, int, const void* extra) {
  if (!handle || !extra || width <= 0 || height <= 0) return 1;
  const auto* e = static_cast<const AviVideoExtra*>(extra);
  return Writer(handle)->SetVideo(static_cast<uint32_t>(width), static_cast<uint32_t>(height), *e)
             ? 0
             : 1;
}

int AW_Set_Audio(AVI_HANDLE handle, uint32_t formatTag, uint32_t channels,
                 uint32_t samplesPerSecond, uint32_t averageBytesPerSecond, uint32_t blockAlign) {
  return handle && Writer(handle)->SetAudio(formatTag, channels, samplesPerSecond,
                                            averageBytesPerSecond, blockAlign)
             ? 0
             : 1;
}

int AW_Set_Start(AVI_HANDLE handle, uint32_t startMs) {
  return handle && Writer(handle)->SetStart(startMs) ? 0 : 1;
}

int AW_WriteHeader(AVI_HANDLE handle, int infoStream, int) {
  return handle && Writer(handle)->WriteHeader(infoStream != 0) ? 0 : 1;
}

// Null data is allowed only with length 0, which makes an empty frame. The last two parameters are
// ignored.
int AW_WriteFrame(AVI_HANDLE handle, const uint8_t* data, uint32_t length, int kind, int key,
                  uint32_t, uint32_t) {
  if (!handle || (!data && length)) return 1;
  return Writer(handle)->WriteFrame(std::span<const uint8_t>(data, length), kind, key != 0) ? 0 : 1;
}

// Close is called explicitly because a destructor could not report its result. The handle is gone
// afterwards, even when the answer is 1.
int AW_CloseFile(AVI_HANDLE handle) {
  if (!handle) return 1;
  const bool ok = Writer(handle)->Close();
  delete Writer(handle);
  return ok ? 0 : 1;
}
