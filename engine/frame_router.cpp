/*
 * Sorts records into a video and an audio queue, cutting audio records into blocks, and keeps
 * copies of what a full queue refuses in one list shared by both. Route sends everything through
 * Add, and PushHeld later empties the list in order.
 */
#include "engine/frame_router.h"

#include <utility>

#include "engine/audio_decoder_choice.h"

CFrameRouter::CFrameRouter(CPacketQueue* video, CFrameQueue* audio,
                           std::function<bool()> makeAudioRoom)
    : video_(video), audio_(audio), makeAudioRoom_(std::move(makeAudioRoom)) {}

void CFrameRouter::Route(const FrameRecord& record) {
  if (record.length == 0 || !record.data) return;
  if (record.type != kFrameAudio) {
    Add(FrameQueueEntry{static_cast<int32_t>(record.type), record.length, record.timeStamp},
        record.data);
    return;
  }
  // A block that would run past the record's end, or announces a negative
  // length, ends the record.
  for (uint32_t at = 0; at + 4 <= record.length;) {
    const int size = AnnouncedVoiceBlockSize(record.data + at);
    // A size below 4 must end the loop, since 0 would never advance it. In a 20-byte record whose
    // first block takes 12, a second announcing 10 exceeds the remaining 8 and is left out; the
    // first stays queued.
    if (size < 4 || static_cast<uint32_t>(size) > record.length - at) return;
    Add(FrameQueueEntry{kFrameAudio, static_cast<uint32_t>(size), record.timeStamp},
        record.data + at);
    at += static_cast<uint32_t>(size);
  }
}

bool CFrameRouter::PushHeld() {
  // Stops at the first refusal, so a full audio queue also holds back video behind it.
  while (!held_.empty() && Push(held_.front().entry, held_.front().bytes.data())) {
    held_.pop_front();
  }
  return held_.empty();
}

void CFrameRouter::Add(const FrameQueueEntry& entry, const uint8_t* data) {
  if (held_.empty() && Push(entry, data)) return;
  held_.push_back(Held{entry, std::vector<uint8_t>(data, data + entry.length)});
}

bool CFrameRouter::Push(const FrameQueueEntry& entry, const uint8_t* data) {
  if (entry.type != kFrameAudio) return video_->Push(entry, data) != 0;
  if (audio_->Push(entry, data) != 0) return true;
  // Room is asked for once per attempt, then the push is retried once.
  return makeAudioRoom_ && makeAudioRoom_() && audio_->Push(entry, data) != 0;
}
