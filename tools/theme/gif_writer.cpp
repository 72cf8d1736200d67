/*
 * Builds a looping grey GIF in memory and writes it to disk in one go. WriteAnimatedGif emits the
 * header, palette and loop block, then for each frame a delay, a position and the pixel codes from
 * EncodeIndices, which packs them through BitWriter.
 */
#include "gif_writer.h"

#include <QFile>
#include <algorithm>
#include <cstdint>

namespace {

// Packs codes lowest bit first, as GIF needs. Code 256 in 9 bits gives a zero byte, and its top
// bit becomes bit 0 of the next.
class BitWriter {
 public:
  void Put(int code, int width) {
    for (int i = 0; i < width; ++i) {
      current_ |= ((code >> i) & 1) << bits_;
      if (++bits_ == 8) Flush();
    }
  }
  std::vector<uint8_t> Finish() {
    // A last partial byte is padded with zero bits. The bytes are moved out, so this ends the
    // writer's use.
    if (bits_ > 0) Flush();
    return std::move(bytes_);
  }

 private:
  void Flush() {
    bytes_.push_back(static_cast<uint8_t>(current_));
    current_ = 0;
    bits_ = 0;
  }
  std::vector<uint8_t> bytes_;
  int current_ = 0;
  int bits_ = 0;
};

// Low byte first: 320 becomes 0x40, 0x01.
void Put16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Pixel indices as 9-bit codes, with a clear code before the table would
// need 10-bit codes.
std::vector<uint8_t> EncodeIndices(const QImage& grey) {
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  constexpr int kRun = 250;
  BitWriter writer;
  int since_clear = 0;
  writer.Put(kClear, 9);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) {
      // A decoder adds an entry per code after the first, from 258 up. After 250 codes it has
      // reached 506, still within 9 bits.
      if (since_clear == kRun) {
        writer.Put(kClear, 9);
        since_clear = 0;
      }
      writer.Put(line[x], 9);
      ++since_clear;
    }
  }
  writer.Put(kEnd, 9);
  return writer.Finish();
}

}  // namespace

bool WriteAnimatedGif(const QString& path, const std::vector<QImage>& frames, int delay_cs) {
  if (frames.empty()) return false;
  const int w = frames.front().width();
  const int h = frames.front().height();
  QByteArray out("GIF89a");
  Put16(out, w);
  Put16(out, h);
  out.append(static_cast<char>(0xF7));  // global palette of 256 entries
  out.append('\0');
  out.append('\0');
  // Entry i is the grey (i, i, i), so a grey pixel's byte serves directly as its palette index.
  for (int i = 0; i < 256; ++i) out.append(QByteArray(3, static_cast<char>(i)));
  // The length is given because the text holds zero bytes.
  out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
  for (const QImage& frame : frames) {
    out.append("\x21\xF9\x04\x00", 4);
    Put16(out, delay_cs);
    out.append("\x00\x00", 2);
    out.append('\x2C');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out.append('\0');
    out.append('\x08');
    const std::vector<uint8_t> data =
        EncodeIndices(frame.convertToFormat(QImage::Format_Grayscale8));
    // Data goes out in blocks of at most 255 bytes, each led by its length; the zero byte after
    // the loop ends them.
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      out.append(static_cast<char>(n));
      out.append(reinterpret_cast<const char*>(data.data() + i), static_cast<int>(n));
    }
    out.append('\0');
  }
  out.append('\x3B');
  QFile file(path);
  // A short write counts as failure.
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
