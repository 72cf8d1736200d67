#include "engine/avi_output.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

thread_local int lastError = kAviErrNone;

int Fail(int code) {
  lastError = code;
  return -1;
}

// One "idx1" entry.
struct IndexEntry {
  char id[4];
  uint32_t flags;
  uint32_t offset;  // of the chunk header, from the start of the file
  uint32_t size;
};
static_assert(sizeof(IndexEntry) == 16);

constexpr uint32_t kIndexKeyFrame = 0x10;
constexpr uint32_t kAviInterleaved = 0x100;
constexpr uint32_t kAviHasIndex = 0x10;
constexpr uint32_t kIndexGrowth = 4096;
// A file whose index and chunks pass this many bytes would reach 4 GiB.
constexpr uint64_t kSizeLimit = 0xFEFFF7FF;
// The header area ends with "LIST", the movie list's length and "movi".
constexpr uint32_t kMoviListAt = kAviHeaderBytes - 12;
// RIFF and hdrl heads, main header, video list, eight audio lists, INFO list
// and the JUNK head always fit the header area.
static_assert(12 + 12 + 64 + 124 + 100 * kAviMaxAudioTracks + 84 + 8 <= kMoviListAt);

struct AudioTrack {
  int formatTag = 0;
  int channels = 0;
  int samplesPerSecond = 0;
  int bits = 0;
  int kbitPerSecond = 0;
  uint64_t bytes = 0;
};

// Bytes of one sample of every channel, the track's block alignment.
uint32_t BlockBytes(const AudioTrack& track) {
  const int block = (track.bits + 7) / 8 * track.channels;
  return block > 0 ? static_cast<uint32_t>(block) : 1;
}

class HeaderBuilder {
 public:
  explicit HeaderBuilder(std::vector<uint8_t>& out) : out_(out) {}
  void Tag(const char* fourcc) { out_.insert(out_.end(), fourcc, fourcc + 4); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  size_t Size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace

struct AviOutput {
  int fd = -1;
  std::string path;  // where the file goes once it is complete
  std::string temp;  // where it is written until then
  int width = 0;
  int height = 0;
  double fps = 0;
  char compressor[4] = {0, 0, 0, 0};
  uint32_t videoFrames = 0;
  std::vector<AudioTrack> audio;
  uint64_t position = 0;  // the file's length so far
  uint64_t moviEnd = 0;   // end of the last data chunk
  std::vector<IndexEntry> index;
  bool indexWritten = false;
  // The first write that failed: the file misses bytes, so it never takes
  // the place of an earlier file, even when later writes succeed.
  int failure = kAviErrNone;

  std::vector<uint8_t> BuildHeader() const;
  bool WriteAll(uint64_t offset, iovec* parts, int count);
  int Failed(int code);
  int WriteHeader();
  int WriteChunk(const char* id, const uint8_t* data, uint32_t length, uint32_t flags);
};

namespace {

void PutVideoList(HeaderBuilder& h, const AviOutput& a) {
  h.Tag("LIST");
  h.U32(116);
  h.Tag("strl");
  h.Tag("strh");
  h.U32(56);
  h.Tag("vids");
  h.Tag(a.compressor);
  h.Zeros(4 + 2 + 2 + 4);  // flags, priority, language, initial frames
  h.U32(1000000);
  h.U32(static_cast<uint32_t>(a.fps * 1000000 + 0.5));
  h.U32(0);
  h.U32(a.videoFrames);
  h.U32(0);
  h.U32(0xFFFFFFFF);
  h.U32(0);
  h.Zeros(8);
  h.Tag("strf");
  h.U32(40);
  h.U32(40);
  h.U32(static_cast<uint32_t>(a.width));
  h.U32(static_cast<uint32_t>(a.height));
  h.U16(1);
  h.U16(24);
  h.Tag(a.compressor);
  h.U32(static_cast<uint32_t>(a.width) * static_cast<uint32_t>(a.height) * 3);
  h.Zeros(16);
}

// PCM in AVI counts in blocks: scale = block bytes and rate = bytes a second
// give the sample rate, and length and sample size are in blocks.
void PutAudioList(HeaderBuilder& h, const AudioTrack& t) {
  const uint32_t block = BlockBytes(t);
  const uint32_t bytesPerSecond = static_cast<uint32_t>(t.kbitPerSecond) * 1000 / 8;
  h.Tag("LIST");
  h.U32(92);
  h.Tag("strl");
  h.Tag("strh");
  h.U32(56);
  h.Tag("auds");
  h.Zeros(4 + 4 + 2 + 2 + 4);  // handler, flags, priority, language, initial frames
  h.U32(block);
  h.U32(bytesPerSecond);
  h.U32(0);
  h.U32(static_cast<uint32_t>(t.bytes / block));
  h.U32(0);
  h.U32(0xFFFFFFFF);
  h.U32(block);
  h.Zeros(8);
  h.Tag("strf");
  h.U32(16);
  h.U16(static_cast<uint16_t>(t.formatTag));
  h.U16(static_cast<uint16_t>(t.channels));
  h.U32(static_cast<uint32_t>(t.samplesPerSecond));
  h.U32(bytesPerSecond);
  h.U16(static_cast<uint16_t>(block));
  h.U16(static_cast<uint16_t>(t.bits));
}

}  // namespace

std::vector<uint8_t> AviOutput::BuildHeader() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(kAviHeaderBytes);
  HeaderBuilder h(bytes);
  const uint32_t hdrlLength = 4 + 64 + 124 + 100 * static_cast<uint32_t>(audio.size());
  h.Tag("RIFF");
  h.U32(static_cast<uint32_t>(position - 8));
  h.Tag("AVI ");
  h.Tag("LIST");
  h.U32(hdrlLength);
  h.Tag("hdrl");
  h.Tag("avih");
  h.U32(56);
  h.U32(fps < 0.001 ? 0 : static_cast<uint32_t>(1000000 / fps + 0.5));
  h.U32(0);
  h.U32(0);
  h.U32(kAviInterleaved | (indexWritten ? kAviHasIndex : 0));
  h.U32(videoFrames);
  h.U32(0);
  h.U32(1 + static_cast<uint32_t>(audio.size()));
  h.U32(0);
  h.U32(static_cast<uint32_t>(width));
  h.U32(static_cast<uint32_t>(height));
  h.Zeros(16);
  PutVideoList(h, *this);
  for (const AudioTrack& track : audio) PutAudioList(h, track);
  h.Tag("LIST");
  h.U32(76);
  h.Tag("INFO");
  h.Tag("ISFT");
  h.U32(64);
  h.Zeros(64);
  h.Tag("JUNK");
  h.U32(static_cast<uint32_t>(kMoviListAt - h.Size() - 4));
  h.Zeros(kMoviListAt - h.Size());
  // Before close the movie list runs to the end of the chunks so far; at
  // close the index chunk sits there.
  h.Tag("LIST");
  h.U32(static_cast<uint32_t>(moviEnd - (kAviHeaderBytes - 4)));
  h.Tag("movi");
  return bytes;
}

bool AviOutput::WriteAll(uint64_t offset, iovec* parts, int count) {
  for (;;) {
    while (count > 0 && parts->iov_len == 0) {
      ++parts;
      --count;
    }
    if (count == 0) return true;
    const ssize_t written = pwritev(fd, parts, count, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    offset += static_cast<uint64_t>(written);
    // A short write: go on behind the bytes that made it.
    for (size_t left = static_cast<size_t>(written); left > 0;) {
      const size_t step = left < parts->iov_len ? left : parts->iov_len;
      parts->iov_base = static_cast<uint8_t*>(parts->iov_base) + step;
      parts->iov_len -= step;
      left -= step;
      if (parts->iov_len == 0) {
        ++parts;
        --count;
      }
    }
  }
}

int AviOutput::Failed(int code) {
  if (failure == kAviErrNone) failure = code;
  return Fail(code);
}

int AviOutput::WriteHeader() {
  std::vector<uint8_t> header = BuildHeader();
  iovec part{header.data(), header.size()};
  return WriteAll(0, &part, 1) ? 0 : Failed(kAviErrWriteHeader);
}

int AviOutput::WriteChunk(const char* id, const uint8_t* data, uint32_t length, uint32_t flags) {
  if (fd < 0) return Fail(kAviErrNotWritable);
  if ((index.size() + 2) * sizeof(IndexEntry) + position + length > kSizeLimit) {
    return Fail(kAviErrSizeLimit);
  }
  // Room for the entry first, so that a written chunk always gets it.
  if (index.size() == index.capacity()) {
    try {
      index.reserve(index.size() + kIndexGrowth);
    } catch (const std::bad_alloc&) {
      return Fail(kAviErrNoMemory);
    }
  }
  uint8_t head[8];
  std::memcpy(head, id, 4);
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  uint8_t pad = 0;
  // RIFF chunks start on even positions.
  iovec parts[3] = {{head, 8}, {const_cast<uint8_t*>(data), length}, {&pad, length & 1}};
  if (!WriteAll(position, parts, 3)) return Failed(kAviErrWrite);
  IndexEntry entry{{id[0], id[1], id[2], id[3]}, flags, static_cast<uint32_t>(position), length};
  index.push_back(entry);
  position += 8 + length + (length & 1);
  moviEnd = position;
  return 0;
}

AviOutput* AviOpenOutput(const char* path) {
  if (!path) {
    Fail(kAviErrOpen);
    return nullptr;
  }
  auto* avi = new (std::nothrow) AviOutput;
  if (!avi) {
    Fail(kAviErrNoMemory);
    return nullptr;
  }
  // A new file of our own beside the target (never a link or someone's
  // file), renamed over the target only when complete.
  avi->path = path;
  avi->temp = avi->path + ".XXXXXX";
  avi->fd = mkostemp(avi->temp.data(), O_CLOEXEC);
  if (avi->fd < 0) {
    delete avi;
    Fail(kAviErrOpen);
    return nullptr;
  }
  std::vector<uint8_t> zeros(kAviHeaderBytes, 0);
  iovec part{zeros.data(), zeros.size()};
  if (!avi->WriteAll(0, &part, 1)) {
    close(avi->fd);
    unlink(avi->temp.c_str());
    delete avi;
    Fail(kAviErrWrite);
    return nullptr;
  }
  avi->position = avi->moviEnd = kAviHeaderBytes;
  return avi;
}

int AviSetVideo(AviOutput* avi, int width, int height, double framesPerSecond,
                const char* compressor) {
  if (!avi || avi->fd < 0) return Fail(kAviErrNotWritable);
  avi->width = width;
  avi->height = height;
  avi->fps = framesPerSecond;
  std::memset(avi->compressor, 0, 4);
  if (compressor && std::strncmp(compressor, "RGB", 4) != 0) {
    std::strncpy(avi->compressor, compressor, 4);
  }
  return avi->WriteHeader();
}

int AviSetAudio(AviOutput* avi, int channels, int samplesPerSecond, int bits, int formatTag,
                int kbitPerSecond) {
  if (!avi || avi->fd < 0) return Fail(kAviErrNotWritable);
  if (avi->audio.size() >= kAviMaxAudioTracks) return Fail(kAviErrTooManyTracks);
  AudioTrack track;
  track.formatTag = formatTag;
  track.channels = channels;
  track.samplesPerSecond = samplesPerSecond;
  track.bits = bits;
  track.kbitPerSecond = kbitPerSecond;
  avi->audio.push_back(track);
  return avi->WriteHeader();
}

int AviWriteFrame(AviOutput* avi, const uint8_t* data, uint32_t length, int keyFrame) {
  if (!avi) return Fail(kAviErrNotWritable);
  if (avi->WriteChunk("00db", data, length, keyFrame ? kIndexKeyFrame : 0) != 0) return -1;
  ++avi->videoFrames;
  return 0;
}

int AviWriteAudio(AviOutput* avi, const uint8_t* data, uint32_t length) {
  if (!avi || avi->audio.empty()) return Fail(kAviErrNotWritable);
  if (avi->WriteChunk("01wb", data, length, 0) != 0) return -1;
  avi->audio.front().bytes += length;
  return 0;
}

int AviClose(AviOutput* avi) {
  if (!avi || avi->fd < 0) {
    delete avi;
    return Fail(kAviErrNotWritable);
  }
  int result = 0;
  const uint32_t indexBytes = static_cast<uint32_t>(avi->index.size() * sizeof(IndexEntry));
  uint8_t head[8] = {'i', 'd', 'x', '1'};
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(indexBytes >> (8 * i));
  iovec parts[2] = {{head, 8}, {avi->index.data(), indexBytes}};
  if (avi->WriteAll(avi->position, parts, 2)) {
    avi->position += 8 + indexBytes;
    avi->indexWritten = true;
  } else {
    result = Fail(kAviErrWriteIndex);
  }
  if (avi->WriteHeader() != 0) result = -1;
  if (ftruncate(avi->fd, static_cast<off_t>(avi->position)) != 0) result = Fail(kAviErrWrite);
  if (close(avi->fd) != 0) result = Fail(kAviErrWrite);
  if (avi->failure != kAviErrNone) result = Fail(avi->failure);
  if (result == 0 && rename(avi->temp.c_str(), avi->path.c_str()) != 0) result = Fail(kAviErrWrite);
  if (result != 0) {
    // What a failed conversion wrote is kept, but never in place of an
    // earlier file: link fails when anything is at path.
    link(avi->temp.c_str(), avi->path.c_str());
    unlink(avi->temp.c_str());
  }
  delete avi;
  return result;
}

int AviLastError() { return lastError; }
