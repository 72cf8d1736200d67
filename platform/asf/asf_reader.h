// Reader of ASF files: the header objects (file and stream properties, the
// device user block), data packets with single, multiple and compressed
// payloads, media objects in fragments, and the simple index for seeking.
// Every length read from the file is checked against what it describes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/asf/asf_api.h"
#include "platform/asf/asf_objects.h"
#include "platform/asf/asf_packet.h"

class CAsfReader {
 public:
  CAsfReader() = default;
  ~CAsfReader();
  CAsfReader(const CAsfReader&) = delete;
  CAsfReader& operator=(const CAsfReader&) = delete;

  bool Open(const std::string& path);
  void FillInfo(AsfFileInfo& info) const;
  // The next whole media object in file order (the order of first fragments):
  // 0, 1 at the end, or kAsfFrameTooLong (see ASF_ReadFrame).
  int ReadFrame(AsfFrame& frame);
  // See ASF_SeekFrame.
  bool Seek(int stream, uint64_t frameTimeMs);
  // Answers as ReadFrame.
  int BackwardIFrame(AsfFrame& frame);
  // Packets read from the file so far, by reads and seeks alike.
  uint64_t PacketsLoaded() const { return packetsLoaded_; }

 private:
  struct Stream {
    int number;
    asf::StreamKind kind;
  };
  // Where a payload lies: packet number and payload index inside it.
  struct Position {
    uint64_t packet = 0;
    size_t payload = 0;
    auto operator<=>(const Position&) const = default;
  };
  struct Pending {
    int stream = 0;
    uint32_t objectNumber = 0;
    uint32_t size = 0;
    uint32_t presentationMs = 0;
    bool key = false;
    bool complete = false;
    bool dropped = false;
    bool tooLong = false;  // longer than kMaxFrameBytes: never collected
    Position start;
    std::vector<uint8_t> bytes;
  };
  struct PacketView {
    std::vector<uint8_t> bytes;
    std::vector<asf::Payload> payloads;
  };
  // Called for every object start of a stream during a scan; false stops it.
  using StartVisitor = std::function<bool(const Position&, uint32_t presentationMs, bool key)>;

  bool ReadHeader();
  bool ReadHeaderObjects(std::span<const uint8_t> header);
  void ReadStreamProperties(std::span<const uint8_t> object);
  bool ReadDataObject(uint64_t offset);
  void ReadIndex(uint64_t offset);
  bool ReadAt(uint64_t offset, void* buffer, size_t length);
  bool LoadPacket(uint64_t number, PacketView& view);

  bool NextPayload(asf::Payload& payload, Position& position);
  void Feed(const asf::Payload& payload, const Position& position);
  void Emit(Pending& pending, AsfFrame& frame);
  void SetPosition(const Position& position);
  void Rewind();

  int StreamOf(asf::StreamKind kind) const;
  // Visits the object starts of stream in packets fromPacket to toPacket
  // (exclusive) until the visitor answers false.
  void ScanStarts(uint64_t fromPacket, uint64_t toPacket, int stream, const StartVisitor& visit);
  // Scans from the index's packet for slotMs back to the file's first packet
  // until a visitor finds a key frame; every packet is scanned at most once.
  std::optional<Position> FindKey(
      int stream, int64_t slotMs,
      const std::function<StartVisitor(std::optional<Position>&)>& makeVisitor);
  uint64_t FrameTime(uint32_t presentationMs) const;

  std::FILE* file_ = nullptr;
  uint64_t fileSize_ = 0;
  uint64_t dataStart_ = 0;
  uint64_t packetSize_ = 0;
  uint64_t packetCount_ = 0;
  uint64_t prerollMs_ = 0;
  uint64_t playDuration100ns_ = 0;
  std::vector<Stream> streams_;
  bool hasUserBlock_ = false;
  std::vector<uint8_t> userBlock_;
  uint64_t indexInterval100ns_ = 0;
  std::vector<uint32_t> indexPackets_;

  // Reading state.
  PacketView current_;
  uint64_t currentPacket_ = 0;
  size_t nextPayload_ = 0;
  uint64_t nextPacket_ = 0;
  std::deque<Pending> pending_;
  std::optional<Position> lastVideo_;  // start of the last video frame handed out
  uint32_t lastVideoMs_ = 0;
  uint64_t packetsLoaded_ = 0;
};
