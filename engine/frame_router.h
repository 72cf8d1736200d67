// The way of the records a channel reads from its plug-in into its queues:
// video and info frames whole into the video queue, audio records as voice
// blocks into the audio queue. A frame or block that its queue cannot take
// now is held, copied, with every record routed after it, and they go
// first, in their order, once there is room. So nothing a plug-in delivers
// is lost, nothing overtakes what was read before it, and the reader reads
// on only while nothing is held.
// Not locked: one thread at a time routes and empties the queues (a
// channel's reader under its player lock, or the conversion thread).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/frame_queue.h"
#include "engine/packet_queue.h"
#include "plugins/framework/fenu_types.h"

class CFrameRouter {
 public:
  // Neither queue is owned. makeAudioRoom, when given, is asked to make
  // room whenever the audio queue refuses a block; true when it freed some.
  CFrameRouter(CPacketQueue* video, CFrameQueue* audio, std::function<bool()> makeAudioRoom = {});

  // A record of length 0 or without data is passed over.
  void Route(const FrameRecord& record);
  // Pushes what is held, oldest first, while the queues take it; true when
  // nothing is held any more.
  bool PushHeld();
  bool Holding() const { return !held_.empty(); }
  // The record held first waits for room in the audio queue.
  bool WaitsForAudio() const { return Holding() && held_.front().entry.type == kFrameAudio; }
  // Lets go what is held, as the queues are emptied.
  void Drop() { held_.clear(); }

 private:
  struct Held {
    FrameQueueEntry entry;
    std::vector<uint8_t> bytes;
  };

  // Pushes the frame unless something is held before it; else holds it.
  void Add(const FrameQueueEntry& entry, const uint8_t* data);
  bool Push(const FrameQueueEntry& entry, const uint8_t* data);

  CPacketQueue* video_;
  CFrameQueue* audio_;
  std::function<bool()> makeAudioRoom_;
  std::deque<Held> held_;
};
