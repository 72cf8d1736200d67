// Writes the conversion's completion sound, a short two-note chime, as a
// 16-bit mono PCM wave file: tarnview-make-finish-wav OUT.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Used both to compute the samples and in the header; the two must agree or the pitch and length
// change.
constexpr int kRate = 22050;

// Low byte first, as RIFF requires: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A note that starts softly and fades out, added to the samples from start.
void AddNote(std::vector<double>& samples, double start, double seconds, double hertz) {
  const int first = static_cast<int>(start * kRate);
  const int count = static_cast<int>(seconds * kRate);
  for (int i = 0; i < count && first + i < static_cast<int>(samples.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Rises linearly over the first 10 ms to avoid a click, while the exponential decays to about
    // 9% after 0.6 s.
    const double envelope = std::min(1.0, t / 0.01) * std::exp(-4.0 * t);
    // Added rather than assigned, because the second note starts at 0.18 s while the first still
    // sounds. At 0.4 each, two notes peak below 0.8 and stay clear of the clamp.
    samples[first + i] += 0.4 * envelope * std::sin(2 * M_PI * hertz * t);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.wav\n", argv[0]);
    return 2;
  }
  std::vector<double> samples(static_cast<size_t>(0.9 * kRate), 0.0);
  AddNote(samples, 0.0, 0.6, 880.0);
  AddNote(samples, 0.18, 0.7, 1318.5);
  std::vector<uint8_t> data;
  // Clamping comes before scaling so the rounded value fits 16 bits. The cast through int16_t
  // keeps the two's complement pattern, so -1 is written as FF FF.
  for (const double s : samples)
    Put16(data, static_cast<uint16_t>(
                    static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, s)) * 32767))));
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // Counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
  // header make 36. With 19845 samples the data is 39690 bytes and the field 39726.
  Put32(file, static_cast<uint32_t>(36 + data.size()));
  for (const char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) file.push_back(c);
  Put32(file, 16);
  Put16(file, 1);  // PCM
  Put16(file, 1);  // mono
  Put32(file, kRate);
  // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
  // 16-bit mono.
  Put32(file, kRate * 2);
  Put16(file, 2);
  Put16(file, 16);
  for (const char c : {'d', 'a', 't', 'a'}) file.push_back(c);
  Put32(file, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // The file is closed even after a short write, and a failed close counts as an error because
  // buffered data may only reach the disk then.
  return std::fclose(out) == 0 && written ? 0 : 1;
}
