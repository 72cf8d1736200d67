// A recording-format plug-in for the manager's tests. Each variant answers
// every check and open with one fixed result and counts what it was asked;
// the partial and bare variants leave names unbound.
#include <atomic>
#include <cstring>

#include "plugins/framework/fenu_exports.h"

namespace {

// Built several times with different TEST_PLUGIN_ macros, this code gives the loader one library
// per case: accepting, refusing, encrypted, partly exported or without any FENU_ function. Checks
// and opens go through Answer(), which counts the call and returns the variant's fixed code. The
// two counters live as long as the loaded library and are not reset here, so a test should compare
// differences or load it afresh.
std::atomic<int> asked{0};
std::atomic<int> closed{0};

#if defined(TEST_PLUGIN_ACCEPT)
constexpr int kAnswer = 0;
#elif defined(TEST_PLUGIN_ENCRYPTED)
constexpr int kAnswer = 2;
#elif defined(TEST_PLUGIN_PARTIAL)
constexpr int kAnswer = 0;
#else
constexpr int kAnswer = 1;
#endif

// The bare variant compiles no caller, hence maybe_unused.
[[maybe_unused]] int Answer() {
  ++asked;
  return kAnswer;
}

}  // namespace

// How often a check or an open was asked, and how many handles were closed.
extern "C" __attribute__((visibility("default"))) int TEST_Asked() { return asked; }
extern "C" __attribute__((visibility("default"))) int TEST_Closed() { return closed; }

#if !defined(TEST_PLUGIN_BARE)

int FENU_FEOpenFile(const char*, int channel, const PasswordEntry*, int, int, FENU_HANDLE* out) {
  const int answer = Answer();
  // The offset keeps the handle non-null even for channel 0, which gets 100, and lets a test tell
  // channels apart. On a refusal *out is left untouched.
  if (answer == 0) *out = reinterpret_cast<FENU_HANDLE>(static_cast<intptr_t>(channel + 100));
  return answer;
}

int FENU_FECloseFile(FENU_HANDLE) {
  ++closed;
  return 0;
}

#endif

#if !defined(TEST_PLUGIN_BARE) && !defined(TEST_PLUGIN_PARTIAL)

int FENU_Initialize() { return 0; }
int FENU_UnInitialize() { return 0; }
int FENU_CheckFileName(const char*) { return Answer(); }
int FENU_CheckFile(const char*, const PasswordEntry*, int, int, TerminalInfo* terminal,
                   IONameBlock*) {
  // The text is written before the answer is given, so a refusing variant fills it too.
  if (terminal) std::strcpy(terminal->text1, "test");
  return Answer();
}
int FENU_CheckFolder(const char*, const PasswordEntry*, int, int, TerminalInfo*, IONameBlock*) {
  return Answer();
}
int FENU_SearchDay(const char*, void* user, SearchDayCallback callback) {
  DayRecord day{};
  day.year = 2024;
  // The record lives on this stack frame, so the callback must copy what it wants to keep.
  callback(&day, user);
  return 0;
}
int FENU_SearchFile(const char*, void*, SearchSetCallback) { return 0; }
int FENU_SearchMatchFile(const char*, void*, SearchSetCallback) { return 0; }
int FENU_SearchEvent(const char*, void*, SearchEventCallback) { return 0; }
int FENU_FEGetWaveFormat(FENU_HANDLE, WAVEFORMATEX*, int*, int* codec, int* variant) {
  *codec = 2;
  *variant = 1;
  return 0;
}
int FENU_FEGetFileInfo(FENU_HANDLE, FileInfo* info) {
  info->durationMs = 60000;
  info->firstTimeStamp = 123456789;
  return 0;
}
int FENU_FEGetIOName(FENU_HANDLE, IONameBlock*) { return 0; }
int FENU_FEGetTerminalInfo(FENU_HANDLE, TerminalInfo* terminal) {
  terminal->watermarkFlags = 0x80;
  return 0;
}
int FENU_FESeekBegin(FENU_HANDLE) { return 0; }
int FENU_FEReadFrame(FENU_HANDLE, FrameRecord*, FrameRecord*) { return 0; }
int FENU_FESeekIFrame(FENU_HANDLE, uint64_t) { return 0; }
// One more than the time asked for, so a caller that returns its own argument instead of this
// result is noticed.
uint64_t FENU_FESeekIFrameAndGetPts(FENU_HANDLE, uint64_t timeStamp) { return timeStamp + 1; }
int FENU_FEBackwardIFrame(FENU_HANDLE, FrameRecord*, FrameRecord*) { return 0; }
int FENU_FEForwardIFrame(FENU_HANDLE, FrameRecord*, FrameRecord*) { return 0; }
// Four bytes or more give 0, three or fewer give 1.
int FENU_CheckWaterMark(const uint8_t*, uint32_t length) { return length > 3 ? 0 : 1; }

#endif
