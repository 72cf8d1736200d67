// The KREL_* calls over CKrelReader; a handle is the reader's address.
#include "platform/krel/krel_lib.h"

#include <cstring>
#include <memory>

#include "platform/krel/krel_reader.h"

using krel::CKrelReader;

// A handle carries the reader's address in an unsigned long, so the build must stop where that
// type is narrower than a pointer, as on 64-bit Windows (4 bytes against 8).
static_assert(sizeof(unsigned long) >= sizeof(CKrelReader*));

namespace {

CKrelReader* Reader(unsigned long handle) { return reinterpret_cast<CKrelReader*>(handle); }

}  // namespace

int KREL_OpenFile(unsigned long* handle, const char* path, int mode) {
  if (!handle || !path || mode != 0) return KREL_ERROR;
  auto reader = std::make_unique<CKrelReader>();
  // When Open fails, the unique_ptr destroys the reader, which closes its descriptor, and *handle
  // keeps its old value. Ownership passes to the caller only through release() below.
  if (!reader->Open(path)) return KREL_ERROR;
  *handle = reinterpret_cast<unsigned long>(reader.release());
  return KREL_OK;
}

int KREL_CloseFile(unsigned long handle) {
  if (!handle) return KREL_ERROR;
  // Deleting the reader also closes the file; the handle dangles from here on and must not be
  // passed to any call again.
  delete Reader(handle);
  return KREL_OK;
}

int KREL_Set_Video(unsigned long handle, av_attr_s* attributes, int channel) {
  CKrelReader* reader = Reader(handle);
  // HasChannel also bounds channel to 0..7, so it must come before the array access below.
  if (!reader || !attributes || !reader->HasChannel(channel)) return KREL_ERROR;
  const krel::ChannelEntry& entry = reader->Header().channels[channel];
  *attributes = av_attr_s{};
  attributes->channel = channel;
  attributes->firstTimeStamp = entry.firstTimeStamp;
  attributes->duration = entry.duration;
  return KREL_OK;
}

int KREL_ReadHeader(unsigned long handle, void* buffer, unsigned* size) {
  CKrelReader* reader = Reader(handle);
  if (!reader || !buffer || !size) return KREL_ERROR;
  // The capacity is saved before *size is overwritten, so a caller offering 512 bytes gets
  // KREL_ERROR and still learns that 2048 are needed.
  const unsigned offered = *size;
  *size = sizeof(krel::FileHeader);
  if (offered < sizeof(krel::FileHeader)) return KREL_ERROR;
  std::memcpy(buffer, &reader->Header(), sizeof(krel::FileHeader));
  return KREL_OK;
}

int KREL_ReadFrame(unsigned long handle, void* buffer, unsigned* length, int* channel, int* kind,
                   uint64_t* timeStamp, uint64_t* offset) {
  CKrelReader* reader = Reader(handle);
  if (!reader || !buffer || !length) return KREL_ERROR;
  krel::FrameInfo frame;
  const int result = reader->ReadFrame(static_cast<uint8_t*>(buffer), *length, frame);
  // At the end the outputs stay untouched, since frame may not have been filled. KREL_TOO_LONG
  // goes on, so that the caller learns the length to allocate.
  if (result == KREL_END) return result;
  *length = frame.length;
  if (channel) *channel = frame.channel;
  if (kind) *kind = frame.kind;
  if (timeStamp) *timeStamp = frame.timeStamp;
  if (offset) *offset = frame.offset;
  return result;
}

int KREL_Seek_First(unsigned long handle, int) {
  CKrelReader* reader = Reader(handle);
  if (!reader) return KREL_ERROR;
  reader->SeekFirst();
  return KREL_OK;
}

int KREL_Seek_FirstIFrame(unsigned long handle, int channel, uint64_t timeStamp) {
  CKrelReader* reader = Reader(handle);
  if (!reader) return KREL_ERROR;
  return reader->SeekFirstKeyFrame(channel, timeStamp) ? KREL_OK : KREL_ERROR;
}
