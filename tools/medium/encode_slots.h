// How many channels of a medium encode at once: one slot a worker. A channel
// holds a slot while it makes and writes one frame, never while it waits.
#pragma once

#include <semaphore>

class CEncodeSlots {
 public:
  explicit CEncodeSlots(int workers) : free_(workers) {}

  class Hold {
   public:
    explicit Hold(CEncodeSlots& slots) : slots_(slots) { slots_.free_.acquire(); }
    ~Hold() { slots_.free_.release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    CEncodeSlots& slots_;
  };

 private:
  std::counting_semaphore<> free_;
};
