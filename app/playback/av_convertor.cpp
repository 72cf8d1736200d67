/*
 * Holds one engine conversion handle and passes each call on to it. Opening fills the handle and
 * records the channel count, which the colour switches need later, so colours are set after a
 * successful open. Closing clears both.
 */
#include "app/playback/av_convertor.h"

#include <vector>

#include "app/playback/dlg_password.h"
#include "app/playback/engine_arguments.h"

CAVConvertor::~CAVConvertor() {
  // Stopping comes first because it still needs the handle that closing gives up.
  StopConvert();
  CloseConvert();
}

int CAVConvertor::OpenConvert(const char* pluginName, std::span<const std::string> paths,
                              std::span<const int> channels, int codec, int audioChannel,
                              std::span<int> widths, std::span<int> heights, bool promptAllowed) {
  // A handle still held would be overwritten and its conversion lost.
  CloseConvert();
  const size_t n = paths.size();
  std::vector<PathSlot> table;
  // The engine gets bare pointers and n alone, so a span shorter than the paths has to be refused
  // here.
  if (n == 0 || channels.size() < n || widths.size() < n || heights.size() < n ||
      !MakePathTable(paths, table))
    return 1;
  const int result = OpenWithPasswordPrompt(
      [&](const PasswordEntry* list, int count) {
        // The cast relies on a PathSlot being exactly MAX_PATH chars, so that the vector reads as
        // a plain table of paths.
        return _KAMU_OpenConvert(pluginName,
                                 reinterpret_cast<const char(*)[MAX_PATH]>(table.data()),
                                 channels.data(), static_cast<int>(n), codec, audioChannel, list,
                                 count, widths.data(), heights.data(), &convert_);
      },
      promptAllowed);
  // After a failed open the count stays at the 0 that CloseConvert set.
  if (result == 0) channelCount_ = static_cast<int>(n);
  return result;
}

void CAVConvertor::CloseConvert() {
  if (convert_) _KAMU_CloseConvert(convert_);
  convert_ = nullptr;
  channelCount_ = 0;
}

bool CAVConvertor::SetConvertCallback(void* user, ConvertCallback callback) {
  _KAMU_SetConvertCallBack(convert_, user, callback);
  return true;
}

bool CAVConvertor::StartConvert(const std::string& path, int startMs, int endMs, int extra) {
  PathSlot slot;
  // Without a handle, or with a path that fits no slot, the engine is not called.
  return convert_ && MakePathSlot(path, slot) &&
         _KAMU_StartConvert(convert_, startMs, endMs, slot.data(), extra) == 0;
}

bool CAVConvertor::StopConvert() {
  _KAMU_StopConvert(convert_);
  return true;
}

bool CAVConvertor::SetConvertColourParams(std::span<const int> flags, int saturation, int hue,
                                          int brightness, int contrast) {
  const std::vector<int> all = ChannelFlags(flags, channelCount_);
  _KAMU_SetConvertVideoParam(all.data(), convert_, saturation, hue, brightness, contrast);
  return true;
}
