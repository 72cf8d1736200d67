// The source of a conversion: 1 to 10 channels of one recording period,
// driven by a synthetic frame clock. Each step either copies the first
// channel's H.264 frame or composes every channel into a mosaic and encodes
// it as MPEG-4, then writes the chosen channel's sound as 16-bit PCM.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/avi_output.h"
#include "engine/src_file.h"
#include "engine/xvid_encore.h"

struct SwsContext;

constexpr int kMaxConvertChannels = 10;

class CSrcData {
 public:
  CSrcData() = default;
  virtual ~CSrcData();
  CSrcData(const CSrcData&) = delete;
  CSrcData& operator=(const CSrcData&) = delete;

  // Opens channel i from paths[i] (260-byte slots); widths and heights
  // receive each channel's picture size. 0, or the failing channel's open
  // result (1 also for a count outside 1..10 or an encoder that cannot be
  // made).
  int Open(const char* plugin, const char (*paths)[260], const int* channels, int count,
           bool reencode, int audioIndex, const PasswordEntry* passwords, int passwordCount,
           int* widths, int* heights);
  // Colour adjustment of the channels whose flag is set; read per frame.
  void SetVideoParam(const int* flags, int saturation, int hue, int brightness, int contrast);

  // Milliseconds [start, end] from the start time stamp; end is cut to the
  // reference channel's duration when copying, and to the latest channel's
  // end for a mosaic.
  void SetRange(int startMs, int endMs);
  // Positions every channel at the range's start and aims the writer.
  void Prime(AviOutput* avi);
  // One output frame; position receives the milliseconds of the clock before
  // this frame. 1 written; 0 at the end of the range, or no video left
  // (copying: in some channel; a mosaic: in every channel); -1 a write
  // failed.
  int NextFrame(int* positionMs);
  // Ends the sound with the last frame written: 1, or -1 when a write failed.
  int PadSound();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int FrameRate() const { return frameRate_; }

 private:
  struct Colour {
    std::atomic<int> saturation{0}, hue{0}, brightness{0}, contrast{0};
    std::array<std::atomic<int>, kMaxConvertChannels> flags{};
  };

  void Release();
  int64_t SpanEndMs() const;
  void ChooseReference();
  void SetGrid();
  int SetUpOutput();
  int WriteVideo(bool firstTaken);
  // The planes of a cell's top-left corner in the output picture.
  struct Cell {
    uint8_t *y, *u, *v;
  };
  void Compose();
  Cell CellPlanes(int index, uint8_t* y, uint8_t* u, uint8_t* v) const;
  void ClearCell(int index, uint8_t* y, uint8_t* u, uint8_t* v);
  // False when the channel has no picture yet.
  bool PlaceChannel(int index, uint8_t* y, uint8_t* u, uint8_t* v);
  void AdjustColour(int index, int width, int height);
  // Writes the sound due before frameEnd.
  int WriteAudio(uint64_t frameEnd);
  int WriteSilence(uint64_t bytes);

  std::vector<std::unique_ptr<CSrcFile>> files_;
  // Per channel: whether it had video at the current frame.
  std::vector<bool> hasVideo_;
  int reference_ = 0;
  int frameRate_ = 25;
  int width_ = 0;
  int height_ = 0;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  int rows_ = 1;
  int columns_ = 1;
  int audioIndex_ = -1;
  bool reencode_ = false;
  // Output picture: Y, then U and V of a quarter each.
  std::vector<uint8_t> picture_;
  std::vector<uint8_t> encoded_;
  // Per channel: its picture at its own size, and its scaler to the cell.
  std::vector<std::vector<uint8_t>> scratch_;
  std::vector<SwsContext*> scalers_;
  uint64_t startTimeStamp_ = 0;
  uint64_t earliestTimeStamp_ = 0;
  uint64_t currentTimeStamp_ = 0;
  int startMs_ = 0;
  int endMs_ = 0;
  // The range reaches the end: the channels' video ends the conversion.
  bool toEnd_ = false;
  AviOutput* avi_ = nullptr;
  Colour colour_;
  CXvidEncore encoder_;
  std::vector<int16_t> pcm_;
  // Sound before this time stamp is not written.
  uint64_t soundFrom_ = 0;
  int framesWritten_ = 0;
  uint64_t soundBytes_ = 0;
};
