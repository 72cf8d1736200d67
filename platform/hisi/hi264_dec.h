// H.264 decoder library as the engine's hardware-style decoder calls it:
// whole frames in, at most one picture out per frame, no reordering delay.
// This stand-in runs on libavcodec's H.264 decoder.
#pragma once

#include <cstdint>

// Eight 32-bit words given at creation.
struct Hi264DecAttr {
  uint32_t outputFormat;  // 0: planar 4:2:0
  uint32_t channel;
  uint32_t maxWidthMbs;   // largest picture, in 16-pixel macroblocks; a hint
  uint32_t maxHeightMbs;  // only: larger pictures are decoded as well
  uint32_t refFrames;
  uint32_t mode;
  uint32_t reserved[2];
};
static_assert(sizeof(Hi264DecAttr) == 32);

// One decoded picture. The planes stay valid until the next picture comes out
// of the same decoder (calls that give none leave them alone) or it is
// destroyed. Rows lie at the strides given, which may exceed the width.
struct Hi264Picture {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
  uint32_t width;
  uint32_t height;
  uint32_t yStride;
  uint32_t uvStride;
  uint64_t timeStamp;  // as handed in with the frame
  uint32_t errorFlags;
  // Non-zero when the picture decoded whole and may be shown; 0 for a picture
  // with decoding errors (for example after a lost reference).
  uint32_t displayable;
};

using HI264_HANDLE = void*;
struct AVBufferRef;

// Results of Hi264DecFrame.
constexpr int kHi264PictureOut = 0;
constexpr int kHi264NeedMoreData = -1;  // no picture (left)
constexpr int kHi264Error = -2;         // the frame could not be decoded

// A new decoder, or null when it cannot be made.
HI264_HANDLE Hi264DecCreate(const Hi264DecAttr* attr);
void Hi264DecDestroy(HI264_HANDLE handle);

// Decodes one whole frame (data, length) and fills out with the picture that
// came out: kHi264PictureOut. With null data (length 0) returns a picture
// still held, if any. flags: 0.
int Hi264DecFrame(HI264_HANDLE handle, const uint8_t* data, uint32_t length, uint64_t timeStamp,
                  Hi264Picture* out, uint32_t flags);
// Hi264DecFrame for a frame in the first length bytes of a reference-counted
// buffer followed by AV_INPUT_BUFFER_PADDING_SIZE zero bytes: the decoder
// takes a reference to it instead of a copy, and lets it go once decoded.
int Hi264DecFrameShared(HI264_HANDLE handle, AVBufferRef* buffer, uint32_t length,
                        uint64_t timeStamp, Hi264Picture* out, uint32_t flags);

// A reference to the last picture given out: its planes stay valid until the
// reference is released, whatever the decoder does meanwhile, and may be
// released after the decoder is destroyed. Null when there is none.
void* Hi264DecRefPicture(HI264_HANDLE handle);
void Hi264DecReleasePicture(void* picture);
