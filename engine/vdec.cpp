#include "engine/vdec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/auto_lock.h"
#include "display/vexo.h"
#include "engine/channel_owner.h"
#include "engine/draw.h"

namespace {

// Chroma planes cover odd edges: half the size, rounded up.
int ChromaSize(int size) { return (size + 1) / 2; }

// A picture's planes packed in one buffer: Y, then U, then V, each row as
// long as the plane is wide.
struct PackedLayout {
  explicit PackedLayout(int width, int height)
      : lumaBytes(static_cast<size_t>(width) * height),
        chromaStride(ChromaSize(width)),
        chromaBytes(static_cast<size_t>(chromaStride) * ChromaSize(height)) {}
  size_t Bytes() const { return lumaBytes + 2 * chromaBytes; }
  size_t lumaBytes;
  int chromaStride;
  size_t chromaBytes;
};

void CopyPlane(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int width,
               int rows) {
  for (int row = 0; row < rows; ++row) {
    std::memcpy(dst + static_cast<ptrdiff_t>(row) * dstStride,
                src + static_cast<ptrdiff_t>(row) * srcStride, static_cast<size_t>(width));
  }
}

void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = v & 0xFF;
  p[1] = v >> 8;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

CPacket CopyFrame(const uint8_t* data, int length) {
  return length > 0 ? CPacket::CopyOf(data, static_cast<uint32_t>(length)) : CPacket{};
}

// The 14-byte file header and the 40-byte BITMAPINFOHEADER.
constexpr int kBmpHeaderBytes = 54;

void FillBmpHeader(uint8_t* h, int width, int height, uint32_t imageBytes) {
  std::memset(h, 0, kBmpHeaderBytes);
  h[0] = 'B';
  h[1] = 'M';
  PutLe32(h + 2, kBmpHeaderBytes + imageBytes);
  PutLe32(h + 10, kBmpHeaderBytes);
  PutLe32(h + 14, 40);
  PutLe32(h + 18, static_cast<uint32_t>(width));
  PutLe32(h + 22, static_cast<uint32_t>(height));  // positive: bottom row first
  PutLe16(h + 26, 1);
  PutLe16(h + 28, 24);
  PutLe32(h + 34, imageBytes);
}

// Writes a picture packed as PackedLayout describes as a bottom-up 24-bit
// BMP file: 0 written, 1 not.
int WriteBmp(const char* path, const uint8_t* planes, int width, int height) {
  const PackedLayout layout(width, height);
  const uint8_t* u = planes + layout.lumaBytes;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 * height);
  _VEXO_yv12_to_rgb24_c(rgb.data(), width, planes, u, u + layout.chromaBytes, width,
                        layout.chromaStride, width, height);
  // Rows are padded to four bytes with zeros.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const size_t paddedRow = (rowBytes + 3) & ~size_t{3};
  std::vector<uint8_t> file(kBmpHeaderBytes + paddedRow * height, 0);
  FillBmpHeader(file.data(), width, height, static_cast<uint32_t>(paddedRow * height));
  for (int row = 0; row < height; ++row) {
    std::memcpy(file.data() + kBmpHeaderBytes + paddedRow * row,
                rgb.data() + rowBytes * (height - 1 - row), rowBytes);
  }
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path, "wb"), &std::fclose);
  if (!out) return 1;
  const bool written = std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
  return written && std::fclose(out.release()) == 0 ? 0 : 1;
}

}  // namespace

int CVDEC::DecodeToBmp(int type, const uint8_t* data, int length, uint64_t timeStamp,
                       const char* path) {
  return DecodePacketToBmp(type, CopyFrame(data, length), timeStamp, path);
}

int CVDEC::DecodeAndShow(int type, const uint8_t* data, int length, uint64_t timeStamp) {
  return DecodePacket(type, CopyFrame(data, length), timeStamp);
}

bool CVDEC::FitDrawing(int drawFlag, int width, int height) {
  if (initialised_ && (width != drawnWidth_ || height != drawnHeight_)) {
    if (draw_) draw_->FreeDraw();
    initialised_ = false;
  }
  if (initialised_) return false;
  SetSize(width, height);
  if (!drawFlag) return false;
  if (draw_) draw_->InitDraw(width, height);
  drawnWidth_ = width;
  drawnHeight_ = height;
  initialised_ = true;
  return true;
}

void CVDEC::TellResized(bool resized) {
  if (resized && owner_) owner_->PostInitDraw();
}

void CVDEC::RestoreDrawing() {
  CAutoLock hold(&heldLock_);
  if (initialised_ && draw_) draw_->InitDraw(drawnWidth_, drawnHeight_);
}

void CVDEC::Hold(const Planes& picture, PictureRef ref) {
  CAutoLock hold(&heldLock_);
  HoldLocked(picture, std::move(ref));
}

void CVDEC::HoldLocked(const Planes& picture, PictureRef ref) {
  held_ = picture;
  heldBorrowed_ = picture.y && !ref;
  heldRef_ = std::move(ref);
}

void CVDEC::LetGo() { Hold(Planes{}, NoRef()); }

int CVDEC::DecodeAhead(int type, CPacket frame, uint64_t timeStamp) {
  {
    // The decoder is about to reuse the planes it lent for the picture held.
    CAutoLock hold(&heldLock_);
    if (heldBorrowed_) {
      heldRef_ = RefLatest();
      heldBorrowed_ = false;
      if (!heldRef_) held_ = Planes{};
    }
  }
  decodingAhead_ = true;
  const int result = DecodePacket(type, std::move(frame), timeStamp);
  decodingAhead_ = false;
  return result;
}

bool CVDEC::NextAhead(uint64_t& timeStamp) const {
  if (ahead_.empty()) return false;
  timeStamp = ahead_.front().timeStamp;
  return true;
}

bool CVDEC::ShowAhead() {
  if (ahead_.empty()) return false;
  AheadPicture next = std::move(ahead_.front());
  ahead_.pop_front();
  --aheadCount_;
  Present(next.drawFlag, next.planes, next.timeStamp, std::move(next.ref));
  return true;
}

void CVDEC::DropAhead() {
  ahead_.clear();
  aheadCount_ = 0;
}

void CVDEC::Redraw() {
  bool resized = false;
  {
    CAutoLock hold(&heldLock_);
    if (!initialised_ || !held_.y || !draw_) return;
    drawPending_ = false;
    // A picture decoded for a BMP file is held, not drawn, whatever size the
    // drawing was set up for: it is set up for the picture's own size first.
    resized = FitDrawing(1, held_.width, held_.height);
    draw_->DrawYUV420(held_.y, held_.yStride, held_.u, held_.v, held_.uvStride, drawWord_, 0, 0);
  }
  TellResized(resized);
}

void CVDEC::Blank() {
  {
    CAutoLock hold(&heldLock_);
    if (!held_.y) return;
    // The decoder's planes stay as they are: the black picture is our own.
    const PackedLayout layout(held_.width, held_.height);
    blank_.assign(layout.lumaBytes, 0);
    blank_.resize(layout.Bytes(), 128);
    const uint8_t* u = blank_.data() + layout.lumaBytes;
    held_ =
        Planes{blank_.data(), u,           u + layout.chromaBytes, held_.width, layout.chromaStride,
               held_.width,   held_.height};
    heldRef_ = NoRef();
    heldBorrowed_ = false;
  }
  Redraw();
}

void CVDEC::CopyTo(uint8_t* y, int yStride, uint8_t* u, uint8_t* v, int uvStride) {
  CAutoLock hold(&heldLock_);
  CopyHeld(y, yStride, u, v, uvStride);
}

void CVDEC::CopyHeld(uint8_t* y, int yStride, uint8_t* u, uint8_t* v, int uvStride) {
  if (!held_.y) return;
  const int cw = ChromaSize(held_.width), ch = ChromaSize(held_.height);
  CopyPlane(y, yStride, held_.y, held_.yStride, held_.width, held_.height);
  CopyPlane(u, uvStride, held_.u, held_.uvStride, cw, ch);
  CopyPlane(v, uvStride, held_.v, held_.uvStride, cw, ch);
}

int CVDEC::SaveBmp(const char* path) {
  if (!path) return 1;
  // The reader needs the lock for every picture it shows: it is held for
  // the copy only, not while the file is converted and written.
  int width = 0, height = 0;
  std::vector<uint8_t> planes;
  {
    CAutoLock hold(&heldLock_);
    if (!held_.y) return 1;
    width = held_.width;
    height = held_.height;
    const PackedLayout layout(width, height);
    planes.resize(layout.Bytes());
    uint8_t* u = planes.data() + layout.lumaBytes;
    CopyHeld(planes.data(), width, u, u + layout.chromaBytes, layout.chromaStride);
  }
  return WriteBmp(path, planes.data(), width, height);
}

void CVDEC::ShowPicture(int drawFlag, int width, int height, const uint8_t* y, int yStride,
                        const uint8_t* u, const uint8_t* v, int uvStride, uint64_t timeStamp) {
  const Planes picture{y, u, v, yStride, uvStride, width, height};
  if (!decodingAhead_) {
    Present(drawFlag, picture, timeStamp, NoRef());
    return;
  }
  // Without a reference of its own the picture would not outlive the
  // decoder's next one; it is lost, as a picture that fails to decode.
  PictureRef ref = RefLatest();
  if (!ref) return;
  ahead_.push_back(AheadPicture{picture, drawFlag, timeStamp, std::move(ref)});
  ++aheadCount_;
}

void CVDEC::Present(int drawFlag, const Planes& picture, uint64_t timeStamp, PictureRef ref) {
  const int width = picture.width, height = picture.height;
  bool resized = false;
  {
    CAutoLock hold(&heldLock_);
    resized = FitDrawing(drawFlag, width, height);
    // Held even when not drawn: the decoder reuses the previous planes now.
    HoldLocked(picture, std::move(ref));
  }
  TellResized(resized);
  if (!initialised_) return;
  if (draw_ && drawing_) {
    draw_->DrawYUV420(picture.y, picture.yStride, picture.u, picture.v, picture.uvStride, drawWord_,
                      static_cast<unsigned>(timeStamp), static_cast<unsigned>(timeStamp >> 32));
  }
  drawPending_ = draw_ && !drawing_;
}

int CVDEC::KeepAndSave(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                       const uint8_t* v, int uvStride, const char* path) {
  Keep(width, height, y, yStride, u, v, uvStride);
  return SaveBmp(path) == 0 ? 1 : -1;
}

void CVDEC::Keep(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                 const uint8_t* v, int uvStride) {
  SetSize(width, height);
  Hold(Planes{y, u, v, yStride, uvStride, width, height}, NoRef());
}
