// The profile (INI) layer: parsing, listing, reading, an edit and the
// write-back, which must read back as written.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "platform/core/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput("input.ini", {data, size});
  platform::ProfileFile file;
  if (!file.Load(path)) return 0;
  const std::vector<std::string> sections = file.SectionNames();
  for (const std::string& section : sections) {
    for (const std::string& key : file.KeyNames(section)) {
      const std::optional<std::string> value = file.Find(section, key);
      // The parsed number is dropped; the call is there so that the parser meets values of
      // arbitrary form.
      platform::ParseProfileInt(value.value_or(""));
    }
  }
  // A file without sections still gets its edit, in a section that Set has to create.
  const std::string section = sections.empty() ? "FUZZ" : sections.front();
  if (!file.Set(section, "FUZZKEY", "value")) return 0;
  if (!file.Save(path, 0600)) std::abort();
  platform::ProfileFile again;
  // Find gives an optional, so a key that got lost compares unequal to "value" and aborts just
  // like a changed one.
  if (!again.Load(path) || again.Find(section, "FUZZKEY") != "value") std::abort();
  file.DeleteKey(section, "FUZZKEY");
  file.DeleteSection(section);
  return 0;
}
