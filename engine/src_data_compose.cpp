// The mosaic: each channel's last picture in its cell, scaled bilinearly
// when its size differs from the cell's.
#include <cstring>

#include "display/color_adjust.h"
#include "engine/src_data.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Rounds up, so an odd size keeps its last half-covered sample: 353 luma samples need 177 chroma
// samples, not 176.
int Chroma(int size) { return (size + 1) / 2; }

// Source rows lie packed at width bytes, while dstStride steps over the neighbouring cells of the
// output picture.
void CopyRows(uint8_t* dst, int dstStride, const uint8_t* src, int width, int rows) {
  for (int row = 0; row < rows; ++row) {
    std::memcpy(dst + static_cast<ptrdiff_t>(row) * dstStride,
                src + static_cast<ptrdiff_t>(row) * width, static_cast<size_t>(width));
  }
}

}  // namespace

void CSrcData::Compose() {
  const size_t lumaBytes = static_cast<size_t>(width_) * height_;
  uint8_t* y = picture_.data();
  uint8_t* u = y + lumaBytes;
  uint8_t* v = u + lumaBytes / 4;
  const int channels = static_cast<int>(files_.size());
  for (int cell = 0; cell < rows_ * columns_; ++cell) {
    // The grid can have more cells than channels: 5 channels get 2 rows of 3, and cell 5 is
    // cleared. The index test must come first, as it guards hasVideo_ and the per-channel vectors
    // used by PlaceChannel.
    if (cell >= channels || !hasVideo_[cell] || !PlaceChannel(cell, y, u, v)) {
      ClearCell(cell, y, u, v);
    }
  }
}

// Cells fill row by row. With 2 columns of 352x288 cells (width_ 704), index 3 is row 1, column 1:
// luma starts at 288 * 704 + 352 = 203104, chroma at 144 * 352 + 176 = 50864. The halving is exact
// because SetUpOutput makes the cell sizes even.
CSrcData::Cell CSrcData::CellPlanes(int index, uint8_t* y, uint8_t* u, uint8_t* v) const {
  const int row = index / columns_, column = index % columns_;
  const int uvStride = width_ / 2;
  const ptrdiff_t chromaAt =
      static_cast<ptrdiff_t>(row) * (cellHeight_ / 2) * uvStride + column * (cellWidth_ / 2);
  return {y + static_cast<ptrdiff_t>(row) * cellHeight_ * width_ + column * cellWidth_,
          u + chromaAt, v + chromaAt};
}

// A cell without a picture (its channel has not started or has ended) is
// black.
void CSrcData::ClearCell(int index, uint8_t* y, uint8_t* u, uint8_t* v) {
  const Cell cell = CellPlanes(index, y, u, v);
  for (int row = 0; row < cellHeight_; ++row) {
    std::memset(cell.y + static_cast<ptrdiff_t>(row) * width_, 0, cellWidth_);
  }
  for (int row = 0; row < cellHeight_ / 2; ++row) {
    // 128 is neutral chroma; zero here would show as green.
    std::memset(cell.u + static_cast<ptrdiff_t>(row) * (width_ / 2), 128, cellWidth_ / 2);
    std::memset(cell.v + static_cast<ptrdiff_t>(row) * (width_ / 2), 128, cellWidth_ / 2);
  }
}

bool CSrcData::PlaceChannel(int index, uint8_t* y, uint8_t* u, uint8_t* v) {
  CVDEC& decoder = files_[index]->Decoder();
  const int w = decoder.Width(), h = decoder.Height();
  if (w <= 0 || h <= 0) return false;
  const Cell cell = CellPlanes(index, y, u, v);
  const int uvStride = width_ / 2;
  const bool fits = w == cellWidth_ && h == cellHeight_;
  // Only an unadjusted picture may go straight to its cell: AdjustColour works in place on the
  // channel's scratch planes.
  if (fits && !colour_.flags[index]) {
    decoder.CopyTo(cell.y, width_, cell.u, cell.v, uvStride);
    return true;
  }
  const int cw = Chroma(w), ch = Chroma(h);
  std::vector<uint8_t>& scratch = scratch_[index];
  scratch.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
  uint8_t* sy = scratch.data();
  uint8_t* su = sy + static_cast<size_t>(w) * h;
  uint8_t* sv = su + static_cast<size_t>(cw) * ch;
  decoder.CopyTo(sy, w, su, sv, cw);
  AdjustColour(index, w, h);
  // Cell sizes are even, so here cw and ch are exactly half the cell's.
  if (fits) {
    CopyRows(cell.y, width_, sy, w, h);
    CopyRows(cell.u, uvStride, su, cw, ch);
    CopyRows(cell.v, uvStride, sv, cw, ch);
    return true;
  }
  // The cached call returns the same scaler while the sizes stay the same and otherwise frees it
  // and makes another, so its result must replace the stored pointer, which Release frees.
  scalers_[index] =
      sws_getCachedContext(scalers_[index], w, h, AV_PIX_FMT_YUV420P, cellWidth_, cellHeight_,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scalers_[index]) return false;
  const uint8_t* const source[3] = {sy, su, sv};
  const int sourceStrides[3] = {w, cw, cw};
  uint8_t* const target[3] = {cell.y, cell.u, cell.v};
  const int targetStrides[3] = {width_, uvStride, uvStride};
  sws_scale(scalers_[index], source, sourceStrides, 0, h, target, targetStrides);
  return true;
}

void CSrcData::AdjustColour(int index, int width, int height) {
  if (!colour_.flags[index]) return;
  // Local copies of the atomics, so that the tests below and the calls they guard use the same
  // values even if SetVideoParam runs meanwhile.
  const int saturation = colour_.saturation, hue = colour_.hue;
  const int brightness = colour_.brightness, contrast = colour_.contrast;
  const int cw = Chroma(width), ch = Chroma(height);
  uint8_t* y = scratch_[index].data();
  uint8_t* u = y + static_cast<size_t>(width) * height;
  uint8_t* v = u + static_cast<size_t>(cw) * ch;
  if (brightness != 0 || contrast != 0) {
    vexo::AdjustBrightnessContrast(brightness, contrast, y, width, u, v, cw, width, height);
  }
  if (saturation != 0 || hue != 0) {
    vexo::ColorizeHueSaturation(static_cast<uint8_t>(hue), static_cast<uint8_t>(saturation), 1.0f,
                                y, width, u, v, cw, height, width);
  }
}
