// The readers of the devices' event logs, through the ".264" plug-in's event
// search. The first input byte picks the log's name (and so its reader), the
// rest is the file.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "plugins/framework/fenu_exports.h"

namespace {

const char* const kLogNames[] = {"tesk.log", "Alarm_20130501.bin", "Operate_20130501.bin"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string folder = fuzz::Folder() + "logs/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const char* name = kLogNames[data[0] % std::size(kLogNames)];
  fuzz::WriteInput(std::string("logs/") + name, {data + 1, size - 1});
  FENU_SearchEvent(folder.c_str(), nullptr, [](const EventRecord*, void*) { return 0; });
  return 0;
}
