// Fixed layouts that recorder files and the module interfaces share with the
// Windows system the recorders were made for.
#pragma once

#include <cstddef>
#include <cstdint>

// Calendar fields of one moment, in the Windows order.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(offsetof(SYSTEMTIME, wDay) == 6 && offsetof(SYSTEMTIME, wMilliseconds) == 14);

// Wave format as recordings describe their sound: the 18 bytes of fields and
// the two zero bytes that every interface copies with them.
#pragma pack(push, 2)
struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
  uint16_t padding;  // always 0
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 20);
static_assert(offsetof(WAVEFORMATEX, nAvgBytesPerSec) == 8 && offsetof(WAVEFORMATEX, cbSize) == 16);

// Rectangle with exclusive right and bottom edges.
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(RECT) == 16);

// Colour as 0x00BBGGRR.
using COLORREF = uint32_t;

constexpr COLORREF MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t ColorRefRed(COLORREF c) { return c & 0xFF; }
constexpr uint8_t ColorRefGreen(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr uint8_t ColorRefBlue(COLORREF c) { return (c >> 16) & 0xFF; }

// Paths in the module interfaces are fixed 260-byte buffers.
constexpr std::size_t MAX_PATH = 260;
