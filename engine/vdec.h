// Base of the video decoders: H.264 frames in, 4:2:0 pictures to the
// channel's drawing wrapper, the last picture held for repaints, snapshots
// and conversion, and pictures written as 24-bit BMP files.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/mutex_lock.h"
#include "engine/packet.h"

class CDraw;
class CChannelOwner;

class CVDEC {
 public:
  CVDEC() = default;
  virtual ~CVDEC() = default;
  CVDEC(const CVDEC&) = delete;
  CVDEC& operator=(const CVDEC&) = delete;

  // Decodes frames until the first picture and writes it to path: 1
  // written, 0 no picture, -1 the file could not be written. Nothing is
  // drawn. The decoder takes the packet and may write into its bytes.
  virtual int DecodePacketToBmp(int type, CPacket frame, uint64_t timeStamp, const char* path) = 0;
  // 1 when the decoder is ready.
  virtual int Open() = 0;
  // Decodes a frame and shows the pictures it gives; the results are the
  // decoder's. The decoder takes the packet and may write into its bytes.
  virtual int DecodePacket(int type, CPacket frame, uint64_t timeStamp) = 0;
  // The same for a frame in the caller's bytes, which are copied first.
  int DecodeToBmp(int type, const uint8_t* data, int length, uint64_t timeStamp, const char* path);
  int DecodeAndShow(int type, const uint8_t* data, int length, uint64_t timeStamp);
  virtual int Close() = 0;

  // Decoding ahead: DecodePacket's work and result, but the pictures wait,
  // in order and unchanged by later decoding, for ShowAhead to show them
  // one by one. Each waiting picture keeps its own planes.
  int DecodeAhead(int type, CPacket frame, uint64_t timeStamp);
  // The time stamp of the next picture waiting; false when none waits.
  bool NextAhead(uint64_t& timeStamp) const;
  // Shows the next picture waiting, as DecodePacket shows one; false when
  // none waits.
  bool ShowAhead();
  // Forgets the pictures waiting.
  void DropAhead();
  // Pictures waiting; read by any thread.
  int AheadCount() const { return aheadCount_; }

  // Not owned; null in conversion.
  void SetDraw(CDraw* draw) { draw_ = draw; }
  void SetOwner(CChannelOwner* owner) { owner_ = owner; }

  // Draws the held picture again (a setting changed, or it was not drawn);
  // any thread. A picture held at another size than the drawing's (one
  // written to a BMP file) sets the drawing up for its own size first.
  void Redraw();
  // Sets the drawing up again for the size it was last set up for, after
  // its surfaces were released; nothing before the first picture.
  void RestoreDrawing();
  // Whether the pictures shown from now on are drawn; those that are not
  // are still held.
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  // The held picture was not drawn.
  bool DrawPending() const { return drawPending_; }
  // Turns the held picture black and draws it: the channel shows nothing
  // until its next picture.
  void Blank();
  // Writes the held picture as a bottom-up 24-bit BMP: 0 written, 1 no
  // picture or the file could not be written. The picture is copied first,
  // so that a slow file holds up only the caller, never the decoding.
  int SaveBmp(const char* path);
  // Copies the held picture into the destination planes (conversion thread;
  // chroma planes of (width + 1) / 2 by (height + 1) / 2).
  void CopyTo(uint8_t* y, int yStride, uint8_t* u, uint8_t* v, int uvStride);

  // Read by any thread while a reader decodes: the size is stored as one word,
  // so width and height always belong to the same picture.
  int Width() const { return static_cast<int>(size_.load() >> 32); }
  int Height() const { return static_cast<int>(size_.load() & 0xFFFFFFFF); }

 protected:
  // The planes handed to ShowPicture and KeepAndSave are held, not copied:
  // a decoder keeps them unchanged until its next picture is handed over,
  // however many frames give none, and lets them go only after LetGo().
  //
  // Sets the drawing up again when the size changed, then draws and holds
  // the picture while drawing is set up; while decoding ahead, the picture
  // waits instead, under a reference of its own.
  void ShowPicture(int drawFlag, int width, int height, const uint8_t* y, int yStride,
                   const uint8_t* u, const uint8_t* v, int uvStride, uint64_t timeStamp);
  // Holds the picture as it is, neither drawn nor written.
  void Keep(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
            const uint8_t* v, int uvStride);
  // Holds the picture and writes it to path; the DecodeToBmp result.
  int KeepAndSave(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                  const uint8_t* v, int uvStride, const char* path);
  // Forgets the held picture; called before its planes are freed.
  void LetGo();

  // Owns the planes of a decoded picture, which stay valid until it goes.
  using PictureRef = std::unique_ptr<void, void (*)(void*)>;
  static PictureRef NoRef() {
    return PictureRef(nullptr, [](void*) {});
  }
  // A reference to the planes of the last picture the decoder handed over;
  // null when there is none.
  virtual PictureRef RefLatest() = 0;

  CDraw* draw_ = nullptr;
  int drawWord_ = 1;
  std::atomic<bool> initialised_{false};
  bool waiting_ = true;

 private:
  void SetSize(int width, int height) {
    size_ = (uint64_t{static_cast<uint32_t>(width)} << 32) | static_cast<uint32_t>(height);
  }

  std::atomic<uint64_t> size_{0};
  bool drawing_ = true;
  std::atomic<bool> drawPending_{false};
  struct Planes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
    int width = 0;
    int height = 0;
  };
  struct AheadPicture {
    Planes planes;
    int drawFlag;
    uint64_t timeStamp;
    PictureRef ref;
  };
  // Holds the planes, owned by ref or, without one, borrowed from the
  // decoder until its next picture.
  void Hold(const Planes& picture, PictureRef ref);
  // Under heldLock_: the same, for a caller that holds it.
  void HoldLocked(const Planes& picture, PictureRef ref);
  // Draws and holds the picture as ShowPicture describes.
  void Present(int drawFlag, const Planes& picture, uint64_t timeStamp, PictureRef ref);
  // Under heldLock_: when the drawing is not set up for this size, stores
  // the size and, with drawFlag, sets the drawing up for it; true when it
  // was, so that the channel is to be told (after the lock is let go).
  bool FitDrawing(int drawFlag, int width, int height);
  void TellResized(bool resized);
  // Under heldLock_: the held picture, copied into planes of its own.
  void CopyHeld(uint8_t* y, int yStride, uint8_t* u, uint8_t* v, int uvStride);
  // The held picture, read and changed only under heldLock_, which the
  // decoder takes before it hands over a picture: readers on other threads
  // never see planes the decoder has reused.
  //
  // The drawing's set-up size changes under the same lock together with the
  // held picture, so that a redraw on another thread never draws planes
  // smaller than the drawing reads.
  CMutexLock heldLock_;
  Planes held_;
  // The picture size the drawing is set up for; 0 x 0 before it is.
  int drawnWidth_ = 0;
  int drawnHeight_ = 0;
  PictureRef heldRef_ = NoRef();
  // The held planes are the decoder's last picture, borrowed.
  bool heldBorrowed_ = false;
  // Set while DecodeAhead runs: pictures handed over wait instead.
  bool decodingAhead_ = false;
  std::deque<AheadPicture> ahead_;
  std::atomic<int> aheadCount_{0};
  std::vector<uint8_t> blank_;  // the black picture Blank holds, under heldLock_
  CChannelOwner* owner_ = nullptr;
};
