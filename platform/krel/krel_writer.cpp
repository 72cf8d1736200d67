/*
 * Builds a recording by appending to one stdio stream while `size_` counts the bytes written,
 * which makes that count the file offset of the next item. Create checks the texts and writes a
 * provisional header, WriteFrame appends frames and gathers index entries and time ranges in
 * memory, and Finish appends the index and then overwrites the header with the final one. The
 * calls must come in that order. Failures put a text in `error`, which callers have to supply.
 */
#include "platform/krel/krel_writer.h"

#include <cerrno>
#include <cstring>

namespace krel {

namespace {

constexpr uint64_t kMaxFrameLength = 0x7FFFFFFF;

// Texts fill their field NUL-padded and leave room for a terminating NUL.
bool PutText(char* field, size_t size, const std::string& text, const char* name,
             std::string* error) {
  // A 20-byte field takes at most 19 bytes. Only the text itself is copied, so the field must
  // already be zeroed for the NUL to be there.
  if (text.size() >= size) {
    *error = std::string(name) + " longer than " + std::to_string(size - 1) + " bytes: " + text;
    return false;
  }
  std::memcpy(field, text.data(), text.size());
  return true;
}

}  // namespace

CKrelWriter::~CKrelWriter() {
  if (file_) std::fclose(file_);
}

// Reads errno, so it has to be called straight after the failing library call.
bool CKrelWriter::Fail(const std::string& what, std::string* error) {
  *error = what + " " + path_ + ": " + std::strerror(errno);
  return false;
}

bool CKrelWriter::Append(const void* bytes, size_t length, std::string* error) {
  // An empty payload or index may come with a null pointer, so fwrite is skipped for it. A short
  // write leaves `size_` as it was.
  if (length && std::fwrite(bytes, 1, length, file_) != length) return Fail("cannot write", error);
  size_ += length;
  return true;
}

bool CKrelWriter::Create(const std::string& path, const FileDescription& d, std::string* error) {
  header_ = FileHeader{};
  std::memcpy(header_.magic, kFileMagic, 4);
  header_.version = kVersion;
  header_.headerSize = sizeof(FileHeader);
  header_.channelMask = d.channelMask;
  header_.flags = d.watermark ? kHeaderWatermark : 0;
  bool ok = PutText(header_.deviceText2, sizeof(header_.deviceText2), d.deviceText2, "device text",
                    error) &&
            PutText(header_.driver, sizeof(header_.driver), d.driver, "driver", error) &&
            PutText(header_.deviceText5, sizeof(header_.deviceText5), d.deviceText5, "device text",
                    error);
  for (int i = 0; ok && i < kInputCount; ++i) {
    ok = PutText(header_.inputs[i].name, sizeof(header_.inputs[i].name), d.inputs[i], "input name",
                 error);
  }
  // The texts are checked before fopen, so a refused description neither creates a file nor
  // empties an existing one.
  if (!ok) return false;
  path_ = path;
  size_ = 0;
  index_.clear();
  channels_ = {};
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return Fail("cannot create", error);
  return Append(&header_, sizeof(header_), error);
}

bool CKrelWriter::WriteFrame(int channel, FrameKind kind, uint64_t timeStamp,
                             std::span<const uint8_t> data, std::string* error) {
  if (!file_) {
    *error = "no file open";
    return false;
  }
  // The range test comes first because the shift needs a valid bit number. Mask 0x0B admits
  // channels 0, 1 and 3.
  if (channel < 0 || channel >= kMaxChannels || !((header_.channelMask >> channel) & 1) ||
      kind > kKindInfo || data.size() > kMaxFrameLength) {
    *error = "frame refused: channel " + std::to_string(channel) + ", kind " +
             std::to_string(kind) + ", " + std::to_string(data.size()) + " bytes";
    return false;
  }
  ChannelState& state = channels_[channel];
  // Order is kept per channel, so channels may interleave freely, and equal stamps are accepted.
  if (state.seen && timeStamp < state.last) {
    *error = "time stamps of channel " + std::to_string(channel) + " go backwards";
    return false;
  }
  FrameHeader header{};
  std::memcpy(header.sync, kFrameSync, 4);
  header.channel = static_cast<uint8_t>(channel);
  header.kind = kind;
  header.flags = kind == kKindKeyVideo ? kFrameKey : 0;
  header.length = static_cast<uint32_t>(data.size());
  header.timeStamp = timeStamp;
  // Must run before the appends below, while `size_` is still the offset of this frame's header.
  if (kind == kKindKeyVideo) index_.push_back(IndexEntry{size_, timeStamp, header.channel, {}});
  if (!state.seen) state.first = timeStamp;
  state.seen = true;
  state.last = timeStamp;
  return Append(&header, sizeof(header), error) && Append(data.data(), data.size(), error);
}

bool CKrelWriter::Finish(std::string* error) {
  if (!file_) {
    *error = "no file open";
    return false;
  }
  header_.indexOffset = size_;
  for (int c = 0; c < kMaxChannels; ++c) {
    // The second value is a duration: 20 frames 100000 apart give 1900000.
    if (channels_[c].seen)
      header_.channels[c] =
          ChannelEntry{channels_[c].first, channels_[c].last - channels_[c].first};
  }
  IndexHeader head{};
  std::memcpy(head.magic, kIndexMagic, 4);
  head.count = static_cast<uint32_t>(index_.size());
  bool ok = Append(&head, sizeof(head), error) &&
            Append(index_.data(), index_.size() * sizeof(IndexEntry), error);
  // The header goes last, so a file cut off before this point reads without index.
  if (ok && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
    ok = Fail("cannot write", error);
  ok = ok && Append(&header_, sizeof(header_), error);
  // The file is closed even after a failed write. fclose can still flush buffered bytes, so its
  // failure counts as well.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (ok && !closed) return Fail("cannot close", error);
  return ok;
}

}  // namespace krel
