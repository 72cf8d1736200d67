// libkamu.so as the program loads it: exactly the 50 _KAMU_* functions are
// exported, and they answer without plug-ins.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// The slash in the path makes dlopen open exactly this file instead of searching the library
// folders, so both tests look at the library that was just built.
const std::string kLibrary = std::string(TARNVIEW_BIN_DIR) + "/libkamu.so";

// Lets nm list the dynamic symbol table, leaving out the symbols the library merely imports. A set
// makes the order of the listing irrelevant. If nm cannot run, the result is empty and the
// comparison in the test below fails.
std::set<std::string> ExportedNames() {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + kLibrary + "'";
  // A stream from popen has to be closed by pclose, which also waits for the child; as the deleter
  // it runs on every return, and not at all for a null pipe.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe.get())) {
    char address[64], kind[8], name[256];
    // Each width is one less than its buffer, leaving room for the terminating zero. A line such
    // as "0000000000001139 T _KAMU_Play" yields all three fields and adds its last; a line with
    // fewer fields is skipped.
    if (std::sscanf(line, "%63s %7s %255s", address, kind, name) == 3) names.insert(name);
  }
  return names;
}

// Equality of the sets fails in both directions: for an export that went missing and for an extra
// symbol that became visible. A new export needs its name here and a new count below.
TEST(KamuLibrary, ExportsExactlyTheEngineInterface) {
  const std::set<std::string> expected = {"_KAMU_Initialize",
                                          "_KAMU_UnInitialize",
                                          "_KAMU_SetDDrawParam",
                                          "_KAMU_SetVideoParam",
                                          "_KAMU_CheckFileName",
                                          "_KAMU_CheckFolder",
                                          "_KAMU_CheckFile",
                                          "_KAMU_SearchDay",
                                          "_KAMU_SearchFile",
                                          "_KAMU_SearchMatchFile",
                                          "_KAMU_SearchEvent",
                                          "_KAMU_OpenFile",
                                          "_KAMU_CloseFile",
                                          "_KAMU_GetCount",
                                          "_KAMU_SetMsgInitDraw",
                                          "_KAMU_GetVideoSize",
                                          "_KAMU_GetFileInfo",
                                          "_KAMU_GetTerminalInfo",
                                          "_KAMU_GetIOName",
                                          "_KAMU_AdjustedWnd",
                                          "_KAMU_Play",
                                          "_KAMU_Stop",
                                          "_KAMU_Pause",
                                          "_KAMU_PlayOneByOne",
                                          "_KAMU_SetPlayRate",
                                          "_KAMU_GetPlayTime",
                                          "_KAMU_SetPlayTime",
                                          "_KAMU_PlayFirstFrame",
                                          "_KAMU_GetFirstFrameBmp",
                                          "_KAMU_GetFrameBmp",
                                          "_KAMU_ShowOSDText",
                                          "_KAMU_SetBFrameCallBack",
                                          "_KAMU_SetEndCallBack",
                                          "_KAMU_PlaySound",
                                          "_KAMU_StopSound",
                                          "_KAMU_SetVolume",
                                          "_KAMU_SetPlayRect",
                                          "_KAMU_SetDecCallBack",
                                          "_KAMU_SetDisplayCallBack",
                                          "_KAMU_CaptureBMP",
                                          "_KAMU_ReadFirstGPSInfo",
                                          "_KAMU_SetMirrorMode",
                                          "_KAMU_CaptureJPEG",
                                          "_KAMU_SetVideoSHParam",
                                          "_KAMU_OpenConvert",
                                          "_KAMU_SetConvertCallBack",
                                          "_KAMU_SetConvertVideoParam",
                                          "_KAMU_StartConvert",
                                          "_KAMU_StopConvert",
                                          "_KAMU_CloseConvert"};
  // A set swallows duplicates, so a name entered twice in place of another would leave 49 and stop
  // the test here, before a confusing mismatch.
  ASSERT_EQ(expected.size(), 50u);
  EXPECT_EQ(ExportedNames(), expected);
}

// The plug-ins come from the folder that holds libkamu.so, not from the
// folder of the program that loaded it (this test's).
TEST(KamuLibrary, LoadsThePluginsBesideItself) {
  // RTLD_NOW resolves the function symbols at once, so a missing one fails here and not in a later
  // call. RTLD_LOCAL keeps the exports out of the global scope; they are reached through the
  // handle.
  void* library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym knows no types: each cast must match the signature of its export by hand, since neither
  // compiler nor linker would notice a difference.
  auto initialize = reinterpret_cast<int (*)()>(dlsym(library, "_KAMU_Initialize"));
  auto uninitialize = reinterpret_cast<int (*)()>(dlsym(library, "_KAMU_UnInitialize"));
  auto checkName =
      reinterpret_cast<int (*)(const char*, char*)>(dlsym(library, "_KAMU_CheckFileName"));
  auto play = reinterpret_cast<int (*)(void*)>(dlsym(library, "_KAMU_Play"));
  // dlsym gives null for an unknown name, so the test stops here before calling through a null
  // pointer.
  ASSERT_TRUE(initialize && uninitialize && checkName && play);
  EXPECT_EQ(initialize(), 0);
  // The marker text tells a buffer left alone from one that was written, even with an empty
  // string.
  char name[48] = "untouched";
  EXPECT_EQ(checkName("/nonexistent-folder/x.unknown", name), 1);
  EXPECT_STREQ(name, "untouched");
  // The folder does not exist, so this answer can come only from the name and not from the file's
  // contents. The refused name above has the same kind of folder, which leaves the file name as
  // the difference.
  EXPECT_EQ(checkName("/nonexistent-folder/A20130102-03040500N1P0.264", name), 0);
  EXPECT_STREQ(name, "libfenu_asfavi.so");
  EXPECT_EQ(play(nullptr), 1);
  EXPECT_EQ(uninitialize(), 0);
  // The library stays loaded: unloading it would orphan what its dependencies
  // (Qt, SDL) keep for the process.
}

}  // namespace
