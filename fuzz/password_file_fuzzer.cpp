// The remembered-password file "authz.dat": loading it, and writing back
// what was loaded, which must load again as the same password.
#include <cstdlib>
#include <cstring>

#include "app/core/setting.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppFolders folders;
  folders.program = fuzz::Folder();
  folders.config = fuzz::Folder() + "config/";
  folders.data = fuzz::Folder() + "data/";
  CreatePrivateFolder(folders.data);
  fuzz::WriteInput("data/authz.dat", {data, size});
  CSetting setting(folders);
  setting.LoadSavedPassword();
  if (setting.GetPasswordList().empty()) return 0;
  const PasswordEntry loaded = setting.GetPasswordList().front();
  setting.StoreSavedPassword();
  CSetting again(folders);
  again.LoadSavedPassword();
  if (again.GetPasswordList().empty() ||
      strncmp(again.GetPasswordList().front().text, loaded.text, sizeof(loaded.text)) != 0)
    std::abort();
  return 0;
}
