// The ASF_* calls over CAsfReader and CAsfWriter; a handle is the object.
#include "platform/asf/asf_api.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/asf/asf_reader.h"
#include "platform/asf/asf_writer.h"

namespace {

// The cast checks nothing: a handle may go only to the calls of the kind, reader or writer, that
// created it.
CAsfReader* Reader(ASF_HANDLE handle) { return static_cast<CAsfReader*>(handle); }
CAsfWriter* Writer(ASF_HANDLE handle) { return static_cast<CAsfWriter*>(handle); }

int Result(bool ok) { return ok ? 0 : 1; }

}  // namespace

int ASF_CreateReader(ASF_HANDLE* handle, const char* path) {
  // *handle is written only on success. When Open fails, the unique_ptr deletes the reader; after
  // release() the caller owns it until ASF_DestroyReader.
  if (!handle || !path) return 1;
  auto reader = std::make_unique<CAsfReader>();
  if (!reader->Open(path)) return 1;
  *handle = reader.release();
  return 0;
}

int ASF_ReadFileInfo(ASF_HANDLE handle, AsfFileInfo* info) {
  if (!handle || !info) return 1;
  // The userBlock pointer filled in here leads into the reader's own storage, so it must not be
  // used after ASF_DestroyReader.
  Reader(handle)->FillInfo(*info);
  return 0;
}

int ASF_ReadFrame(ASF_HANDLE handle, AsfFrame* frame) {
  // The reader's code is passed on unchanged instead of through Result, because kAsfFrameTooLong
  // has to stay distinct from 1.
  return handle && frame ? Reader(handle)->ReadFrame(*frame) : 1;
}

void ASF_FreeFrame(AsfFrame* frame) {
  if (!frame) return;
  // owner is the vector that CAsfReader::Emit allocated, and frame->data points into it. Resetting
  // the frame afterwards makes a second call delete null, which does nothing.
  delete static_cast<std::vector<uint8_t>*>(frame->owner);
  *frame = AsfFrame{};
}

int ASF_SeekFrame(ASF_HANDLE handle, int stream, uint64_t timeMs, int) {
  return Result(handle && Reader(handle)->Seek(stream, timeMs));
}

int ASF_BackwardIFrame(ASF_HANDLE handle, AsfFrame* frame) {
  return handle && frame ? Reader(handle)->BackwardIFrame(*frame) : 1;
}

int ASF_DestroyReader(ASF_HANDLE handle) {
  delete Reader(handle);
  return 0;
}

int ASF_CreateWriter(ASF_HANDLE* handle, const char* path) {
  if (!handle || !path) return 1;
  auto writer = std::make_unique<CAsfWriter>();
  if (!writer->Open(path)) return 1;
  *handle = writer.release();
  return 0;
}

int ASF_SetVideoStreamParams(ASF_HANDLE handle, int* stream, const AsfVideoParams* params) {
  if (!handle || !stream || !params) return 1;
  *stream = Writer(handle)->AddVideoStream(*params);
  // Stream number 0 means that no stream was added; *stream receives it in that case too.
  return Result(*stream != 0);
}

int ASF_SetAudioStreamParams(ASF_HANDLE handle, int* stream, const AsfAudioParams* params) {
  if (!handle || !stream || !params) return 1;
  *stream = Writer(handle)->AddAudioStream(*params);
  return Result(*stream != 0);
}

int ASF_SetBinaryStreamParams(ASF_HANDLE handle, int* stream, int, int) {
  if (!handle || !stream) return 1;
  *stream = Writer(handle)->AddInfoStream();
  return Result(*stream != 0);
}

int ASF_SetUserBlock(ASF_HANDLE handle, const uint8_t* data, uint32_t length) {
  // Null data is accepted with length 0, as an empty block.
  if (!handle || (!data && length)) return 1;
  return Result(Writer(handle)->SetUserBlock(std::span<const uint8_t>(data, length)));
}

int ASF_SetFileId(ASF_HANDLE handle, const uint8_t* id) {
  if (!handle || !id) return 1;
  asf::Guid guid;
  // Reads guid.size() bytes from id, which carries no length of its own, so the caller must supply
  // that many.
  std::copy(id, id + guid.size(), guid.begin());
  return Result(Writer(handle)->SetFileId(guid));
}

int ASF_BeginWriting(ASF_HANDLE handle) { return Result(handle && Writer(handle)->Begin()); }

int ASF_WriteFrame(ASF_HANDLE handle, int stream, uint64_t timeMs, const uint8_t* data,
                   uint32_t length, int key) {
  // The writer takes 32-bit milliseconds. A larger time is refused because the cast below would
  // wrap it: 4294967296 would become 0.
  if (!handle || !data || timeMs > UINT32_MAX) return 1;
  return Result(Writer(handle)->WriteFrame(stream, static_cast<uint32_t>(timeMs),
                                           std::span<const uint8_t>(data, length), key != 0));
}

int ASF_EndWriting(ASF_HANDLE handle) { return Result(handle && Writer(handle)->End()); }

// Closing has a result of its own, apart from that of ASF_EndWriting, so the caller has two
// results to check.
int ASF_Fd(ASF_HANDLE handle) { return Result(handle && Writer(handle)->CloseFile()); }

int ASF_DestroyWriter(ASF_HANDLE handle) {
  delete Writer(handle);
  return 0;
}
