/*
 * Sends one recording to the ASF library through a single writer handle. Open creates the handle,
 * the Set calls describe the streams and keep their numbers, and WriteFrame uses the frame type to
 * pick which number to write to. Streams are described before BeginWrite and the frames follow it.
 * Without a handle each of these steps fails, while Close does nothing and returns 0.
 */
#include "plugins/asfavi/file_asf_write.h"

CFileAsfWrite::~CFileAsfWrite() { Close(); }

int CFileAsfWrite::BeginWrite() { return handle_ ? ASF_BeginWriting(handle_) : 1; }

bool CFileAsfWrite::Open(const char* path) {
  ASF_HANDLE handle = nullptr;
  // A second Open is refused while a writer is held, because replacing handle_ would lose the
  // first one. handle_ is set only after the library call succeeded.
  if (handle_ || ASF_CreateWriter(&handle, path) != 0) return false;
  handle_ = handle;
  return true;
}

bool CFileAsfWrite::SetVideo(const void* block, size_t size) {
  return handle_ && block && size == sizeof(AsfVideoParams) &&
         ASF_SetVideoStreamParams(handle_, &videoStream_,
                                  static_cast<const AsfVideoParams*>(block)) == 0;
}

bool CFileAsfWrite::SetAudio(const void* block, size_t size) {
  return handle_ && block && size == sizeof(AsfAudioParams) &&
         ASF_SetAudioStreamParams(handle_, &audioStream_,
                                  static_cast<const AsfAudioParams*>(block)) == 0;
}

bool CFileAsfWrite::SetStream(int first, int second) {
  return handle_ && ASF_SetBinaryStreamParams(handle_, &binaryStream_, first, second) == 0;
}

int CFileAsfWrite::WriteFrame(const FrameRecord* frame, int bitsPerSample, int blockSize,
                              uint64_t time) {
  if (!handle_ || !frame || !frame->data) return 1;
  switch (frame->type) {
    case kFrameKeyVideo:
    case kFrameVideo:
      return ASF_WriteFrame(handle_, videoStream_, time, frame->data, frame->length,
                            frame->type == kFrameKeyVideo);
    case kFrameAudio: {
      const size_t piece = AudioPiece(bitsPerSample, blockSize);
      if (piece == 0) return 1;
      // With 16 bits per sample and 200 bytes, pieces start at 0 and 84; the next would end at
      // 252, so the last 32 bytes are not written.
      for (size_t at = 0; at + piece <= frame->length; at += piece) {
        if (ASF_WriteFrame(handle_, audioStream_, time, frame->data + at,
                           static_cast<uint32_t>(piece), 0) != 0) {
          return 1;
        }
      }
      return 0;
    }
    default:
      return ASF_WriteFrame(handle_, binaryStream_, time, frame->data, frame->length, 0);
  }
}

int CFileAsfWrite::Close() {
  if (!handle_) return 0;
  ASF_EndWriting(handle_);
  ASF_Fd(handle_);
  ASF_DestroyWriter(handle_);
  handle_ = nullptr;
  return 0;
}
