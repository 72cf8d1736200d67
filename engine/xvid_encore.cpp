/*
 * Wraps one Xvid encoder behind create, encode and destroy calls. Create sets the library up on
 * first use and obtains the handle that Encode and Destroy work on; without it both return 0. The
 * records passed to the library start zeroed and carry the interface version, so only the fields
 * that differ from zero are set.
 */
#include "engine/xvid_encore.h"

#include <xvid.h>

#include <cmath>
#include <mutex>

namespace {

// The interface version the records are filled for.
constexpr int kXvidApiVersion = 0x010202;
// Index into both tables below: 4 picks motion flags 0x3053 and VOP flags 0x6. They have seven
// entries each, so 0 to 6 are valid.
constexpr int kQualityPreset = 4;
constexpr int kMaxKeyInterval = 250;
constexpr int kFixedQuantiser = 3;
constexpr int kProfile = 3;

// Motion search and VOP flags by quality preset.
constexpr int kMotionPresets[] = {0x0, 0x1, 0x11, 0x53, 0x3053, 0x3053, 0x3C53};
constexpr int kVopPresets[] = {0x0, 0x0, 0x2, 0x6, 0x6, 0xE, 0x8E};

// Gives the rate as the fraction base / increment. 25.0 becomes 25 / 1; 29.97 becomes 29999 /
// 1001, as the cast cuts 29999.97 down.
void FrameRate(double rate, int* increment, int* base) {
  if (std::fabs(rate - std::floor(rate)) < 1e-10) {
    *increment = 1;
    *base = static_cast<int>(rate);
  } else {
    *increment = 1001;
    *base = static_cast<int>(rate * 1001);
  }
}

}  // namespace

void CXvidEncore::InitLibrary() {
  static std::once_flag once;
  // Threads that arrive during the first call wait until it has finished, so none creates an
  // encoder before the set-up is over.
  std::call_once(once, [] {
    xvid_gbl_init_t init{};
    init.version = kXvidApiVersion;
    xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);
  });
}

int CXvidEncore::Create(int width, int height, double framesPerSecond) {
  if (handle_) return 0;
  InitLibrary();
  xvid_enc_create_t create{};
  create.version = kXvidApiVersion;
  create.profile = kProfile;
  create.width = width;
  create.height = height;
  FrameRate(framesPerSecond > 0 ? framesPerSecond : 25.0, &create.fincr, &create.fbase);
  create.max_key_interval = kMaxKeyInterval;
  // These two concern B-frames, which the encoder does not make, as max_bframes keeps its zero.
  create.bquant_ratio = 150;
  create.bquant_offset = 100;
  if (xvid_encore(nullptr, XVID_ENC_CREATE, &create, nullptr) < 0) return 0;
  handle_ = create.handle;
  return handle_ ? 1 : 0;
}

int CXvidEncore::Encode(const uint8_t* picture, int yStride, uint8_t* output, int* keyFrame,
                        int* length) {
  if (!handle_) return 0;
  xvid_enc_frame_t frame{};
  frame.version = kXvidApiVersion;
  frame.motion = kMotionPresets[kQualityPreset];
  frame.vop_flags = kVopPresets[kQualityPreset];
  if (picture) {
    // With I420 the library finds U and V behind Y.
    frame.input.csp = XVID_CSP_I420;
    frame.input.plane[0] = const_cast<uint8_t*>(picture);
    frame.input.stride[0] = yStride;
  } else {
    frame.input.csp = XVID_CSP_NULL;
  }
  // Leaves the choice of key frames to the library, within the interval given in Create; out_flags
  // tells afterwards what it chose.
  frame.type = XVID_TYPE_AUTO;
  frame.quant = kFixedQuantiser;
  frame.bitstream = output;
  // Passes no real buffer size, so the room in output is the caller's duty: 829440 bytes for 720 x
  // 576.
  frame.length = -1;
  xvid_enc_stats_t stats{};
  stats.version = kXvidApiVersion;
  const int bytes = xvid_encore(handle_, XVID_ENC_ENCODE, &frame, &stats);
  // Zero bytes is no error: the result is then 1 with a length of 0. On an error length and
  // keyFrame are left as they were.
  if (bytes < 0) return 0;
  *length = bytes;
  *keyFrame = (frame.out_flags & XVID_KEYFRAME) ? 1 : 0;
  return 1;
}

int CXvidEncore::Destroy() {
  if (!handle_) return 0;
  const int result = xvid_encore(handle_, XVID_ENC_DESTROY, nullptr, nullptr);
  // Cleared even when the library reports an error, so the destructor does not destroy it twice
  // and Create can be called again.
  handle_ = nullptr;
  return result == 0 ? 1 : 0;
}
