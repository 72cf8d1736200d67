/*
 * Each packet holds at most one av_buffer reference: a move hands it over and empties the source,
 * and CopyOf reports every failure as an empty packet, so callers need only test Empty().
 */
#include "engine/packet.h"

#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

CPacket::~CPacket() { Release(); }

CPacket::CPacket(CPacket&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)), size_(std::exchange(other.size_, 0)) {}

CPacket& CPacket::operator=(CPacket&& other) noexcept {
  if (this != &other) {
    Release();
    buffer_ = std::exchange(other.buffer_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void CPacket::Release() {
  // av_buffer_unref accepts a null reference and leaves buffer_ null, so an empty or moved-from
  // packet can be released again.
  av_buffer_unref(&buffer_);
  size_ = 0;
}

CPacket CPacket::CopyOf(const uint8_t* data, uint32_t length) {
  CPacket packet;
  // libavcodec counts packet sizes in an int, padding included.
  constexpr uint32_t kLongest = INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE;
  if (!data || length == 0 || length > kLongest) return packet;
  packet.buffer_ = av_buffer_alloc(static_cast<size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE);
  if (!packet.buffer_) return packet;
  std::memcpy(packet.buffer_->data, data, length);
  std::memset(packet.buffer_->data + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  // The padding stays uncounted: 100 bytes copied give a size_ of 100.
  packet.size_ = length;
  return packet;
}

uint8_t* CPacket::Data() const { return buffer_ ? buffer_->data : nullptr; }
