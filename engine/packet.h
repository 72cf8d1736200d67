// A compressed frame in a reference-counted buffer of its own, followed by
// zeroed padding (AV_INPUT_BUFFER_PADDING_SIZE bytes), so that libavcodec may
// read past its end and takes a reference to it instead of a copy.
//
// Lifetime: a packet is move-only and its bytes live as long as the last
// reference to them, this one or a decoder's. The frame queue owns a packet
// until it is taken; the taker owns it from then on, whatever becomes of the
// queue or the reader; a decoder that sends it keeps its own reference until
// libavcodec has done with the frame.
#pragma once

#include <cstdint>

struct AVBufferRef;

class CPacket {
 public:
  CPacket() = default;
  ~CPacket();
  CPacket(CPacket&& other) noexcept;
  CPacket& operator=(CPacket&& other) noexcept;
  CPacket(const CPacket&) = delete;
  CPacket& operator=(const CPacket&) = delete;

  // A copy of the length bytes at data; empty when there are none or memory
  // ran out.
  static CPacket CopyOf(const uint8_t* data, uint32_t length);

  bool Empty() const { return buffer_ == nullptr; }
  // The frame's bytes, writable while this is the only reference; null when
  // empty.
  uint8_t* Data() const;
  uint32_t Size() const { return size_; }
  // The buffer whose first Size() bytes are the frame, for a decoder to take
  // a reference of its own.
  AVBufferRef* Buffer() const { return buffer_; }

 private:
  void Release();

  AVBufferRef* buffer_ = nullptr;
  uint32_t size_ = 0;
};
