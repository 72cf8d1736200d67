// How long one recorded frame may be: shared by the recording readers, their
// container libraries and the sample-medium generator.
#pragma once

#include <cstdint>

// The longest frame a reader takes whole. A recorder's 2160p key frame comes
// to 1.5-2.3 MB; a frame announced longer than this is damage, not a picture.
constexpr uint32_t kMaxFrameBytes = 16 * 1024 * 1024;

// What a reader's frame buffer holds before a frame needs more: every frame
// of 704x576 media fits, so such media never makes a reader grow it.
constexpr uint32_t kInitialFrameBufferBytes = 512000;
