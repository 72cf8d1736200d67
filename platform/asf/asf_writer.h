// Writer of ASF files: header objects (file and stream properties, an empty
// header extension, the device user block), fixed-size data packets with
// single or multiple payloads and fragmented media objects, and a simple
// index over the key frames of the first video stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/asf/asf_api.h"
#include "platform/asf/asf_objects.h"

class CAsfWriter {
 public:
  static constexpr uint32_t kPacketSize = 3200;

  CAsfWriter() = default;
  ~CAsfWriter();
  CAsfWriter(const CAsfWriter&) = delete;
  CAsfWriter& operator=(const CAsfWriter&) = delete;

  bool Open(const std::string& path);
  // Stream numbers count from 1 in the order of the calls; 0 on failure
  // (after writing began, or more than 127 streams).
  int AddVideoStream(const AsfVideoParams& params);
  int AddAudioStream(const AsfAudioParams& params);
  int AddInfoStream();
  bool SetUserBlock(std::span<const uint8_t> block);
  // The file's ID in place of the random one Open draws, before Begin: for a
  // writer that must write the same bytes every time.
  bool SetFileId(const asf::Guid& id);
  bool Begin();
  bool WriteFrame(int stream, uint32_t timeMs, std::span<const uint8_t> data, bool key);
  bool End();
  bool CloseFile();

 private:
  struct StreamDef {
    int number;
    asf::StreamKind kind;
    std::vector<uint8_t> typeSpecific;
    uint8_t nextObject = 0;
  };
  struct PacketPayload {
    int stream;
    bool key;
    uint8_t objectNumber;
    uint32_t offset;
    uint32_t objectSize;
    uint32_t timeMs;
    std::vector<uint8_t> data;
  };

  int AddStream(asf::StreamKind kind, std::vector<uint8_t> typeSpecific);
  std::vector<uint8_t> BuildHeader() const;
  size_t FreeSpace() const;
  bool FlushPacket();
  bool WriteIndex();
  bool WriteBytes(std::span<const uint8_t> bytes);

  std::FILE* file_ = nullptr;
  bool began_ = false;
  bool failed_ = false;
  std::vector<StreamDef> streams_;
  std::vector<uint8_t> userBlock_;
  bool hasUserBlock_ = false;
  asf::Guid fileId_{};
  std::vector<PacketPayload> packet_;
  uint64_t packetsWritten_ = 0;
  uint32_t lastTimeMs_ = 0;
  int indexedStream_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> keyFrames_;  // time, packet
};
