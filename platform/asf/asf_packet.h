// Parsing of one ASF data packet into its payloads, every field checked
// against the packet's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace asf {

// One payload: a whole media object or a fragment of one.
struct Payload {
  int stream = 0;
  bool key = false;
  uint32_t objectNumber = 0;
  uint32_t offset = 0;      // of the fragment inside its media object
  uint32_t objectSize = 0;  // of the whole media object
  uint32_t presentationMs = 0;
  const uint8_t* data = nullptr;  // points into the packet
  uint32_t length = 0;
};

// Appends the payloads of packet to out (cleared first). A sub-payload of a
// compressed payload becomes a payload of its own. False, with out empty,
// when a field lies outside the packet or the packet uses a form we do not
// know.
bool ParsePacket(std::span<const uint8_t> packet, std::vector<Payload>& out);

}  // namespace asf
