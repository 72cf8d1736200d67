/*
 * Loads one shared library, looks up its exports by name into a table of function pointers, and
 * forwards each operation through that table. Load fills the table and Unload empties it; the
 * forwarders share Call, which turns an unbound pointer into a failure value, so they may also be
 * called before Load or after Unload. A bound function's result comes back unchanged. Nothing here
 * locks, so Load and Unload must not overlap with a forwarder on the same object.
 */
#include "engine/fenu_entity.h"

#include <dlfcn.h>

#include "base/logger.h"
#include "base/utility.h"

namespace {

// Function is deduced from the table field, so the address gets the type the export header
// declares; dlsym carries no type, and the library's function must have that signature. A missing
// name gives null, which is what leaves the field unbound.
template <typename Function>
void BindName(void* module, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(module, name));
}

// Calls the entry point when it is bound, else gives fail.
template <typename Function, typename Result, typename... Args>
Result Call(Function function, Result fail, Args... args) {
  // With checkFileName unbound, for example, Call(fn_.checkFileName, 1, path) gives 1 and path is
  // not looked at. Result is deduced from fail, so the type of fail decides how wide the answer
  // is.
  return function ? function(args...) : fail;
}

}  // namespace

int CFenuEntity::Load(const std::string& path) {
  // Unloading first means that a failed load leaves the object empty instead of still answering
  // through the earlier library.
  Unload();
  if (!FitsPathBuffer(path)) return 1;
  // Set before the load is tried and kept by Unload, so Path() names the last library tried,
  // loaded or not. A path refused above leaves the former value.
  path_ = path;
  // Each plug-in keeps its own symbols; its dependencies are found through
  // its own run path, as beside the library.
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // dlerror describes the latest failure and forgets it once read, so it is read once, before
  // another dl call.
  if (!module_) {
    // Its recordings go unrecognised: the log says why.
    CLogger::GetInstance()->WriteFormat(3, "plug-in %s not loaded: %s", path.c_str(), dlerror());
    return 1;
  }
  Bind();
  return 0;
}

// May be called repeatedly, as Load and the destructor do: after the first call module_ is null
// and there is nothing more to close.
int CFenuEntity::Unload() {
  if (module_) dlclose(module_);
  module_ = nullptr;
  // dlclose may unmap the code these pointers lead to, so they go with the handle; from here on
  // Call answers with the failure value.
  fn_ = EntryPoints{};
  return 0;
}

// Needs module_ set. The compiler does not compare the string with the field beside it, so a
// mismatched pair would build and then call the wrong function. A new entry point needs a field, a
// line here and a forwarder.
void CFenuEntity::Bind() {
  BindName(module_, "FENU_Initialize", fn_.initialize);
  BindName(module_, "FENU_UnInitialize", fn_.unInitialize);
  BindName(module_, "FENU_CheckFileName", fn_.checkFileName);
  BindName(module_, "FENU_CheckFolder", fn_.checkFolder);
  BindName(module_, "FENU_CheckFile", fn_.checkFile);
  BindName(module_, "FENU_SearchDay", fn_.searchDay);
  BindName(module_, "FENU_SearchFile", fn_.searchFile);
  BindName(module_, "FENU_SearchMatchFile", fn_.searchMatchFile);
  BindName(module_, "FENU_SearchEvent", fn_.searchEvent);
  BindName(module_, "FENU_FEOpenFile", fn_.feOpenFile);
  BindName(module_, "FENU_FECloseFile", fn_.feCloseFile);
  BindName(module_, "FENU_FEGetWaveFormat", fn_.feGetWaveFormat);
  BindName(module_, "FENU_FEGetFileInfo", fn_.feGetFileInfo);
  BindName(module_, "FENU_FEGetIOName", fn_.feGetIOName);
  BindName(module_, "FENU_FEGetTerminalInfo", fn_.feGetTerminalInfo);
  BindName(module_, "FENU_FESeekBegin", fn_.feSeekBegin);
  BindName(module_, "FENU_FEReadFrame", fn_.feReadFrame);
  BindName(module_, "FENU_FESeekIFrame", fn_.feSeekIFrame);
  BindName(module_, "FENU_FESeekIFrameAndGetPts", fn_.feSeekIFrameAndGetPts);
  BindName(module_, "FENU_FEBackwardIFrame", fn_.feBackwardIFrame);
  BindName(module_, "FENU_FEForwardIFrame", fn_.feForwardIFrame);
  BindName(module_, "FENU_CheckWaterMark", fn_.checkWaterMark);
}

// Here and in the other int forwarders, 1 can mean an unbound name or a plug-in that itself
// answered 1; the caller cannot tell them apart.
int CFenuEntity::Initialize() { return Call(fn_.initialize, 1); }

int CFenuEntity::UnInitialize() { return Call(fn_.unInitialize, 1); }

int CFenuEntity::CheckFileName(const char* path) { return Call(fn_.checkFileName, 1, path); }

int CFenuEntity::CheckFolder(const char* folder, const PasswordEntry* passwords, int count,
                             int refuse, TerminalInfo* terminal, IONameBlock* ioNames) {
  return Call(fn_.checkFolder, 1, folder, passwords, count, refuse, terminal, ioNames);
}

int CFenuEntity::CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse,
                           TerminalInfo* terminal, IONameBlock* ioNames) {
  return Call(fn_.checkFile, 1, path, passwords, count, refuse, terminal, ioNames);
}

int CFenuEntity::SearchDay(const char* root, void* user, SearchDayCallback callback) {
  return Call(fn_.searchDay, 1, root, user, callback);
}

int CFenuEntity::SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) {
  return Call(fn_.searchFile, 1, dayFolder, user, callback);
}

int CFenuEntity::SearchMatchFile(const char* path, void* user, SearchSetCallback callback) {
  return Call(fn_.searchMatchFile, 1, path, user, callback);
}

int CFenuEntity::SearchEvent(const char* folder, void* user, SearchEventCallback callback) {
  return Call(fn_.searchEvent, 1, folder, user, callback);
}

// An unbound entry point leaves out untouched, so the caller presets the handle.
int CFenuEntity::FEOpenFile(const char* path, int channel, const PasswordEntry* passwords,
                            int count, int refuse, FENU_HANDLE* out) {
  return Call(fn_.feOpenFile, 1, path, channel, passwords, count, refuse, out);
}

// Recordings have to be closed before Unload: afterwards this only gives 1 and the plug-in is not
// told to release the handle.
int CFenuEntity::FECloseFile(FENU_HANDLE handle) { return Call(fn_.feCloseFile, 1, handle); }

int CFenuEntity::FEGetWaveFormat(FENU_HANDLE handle, WAVEFORMATEX* format, int* bufferBytes,
                                 int* codec, int* variant) {
  return Call(fn_.feGetWaveFormat, 1, handle, format, bufferBytes, codec, variant);
}

int CFenuEntity::FEGetFileInfo(FENU_HANDLE handle, FileInfo* info) {
  return Call(fn_.feGetFileInfo, 1, handle, info);
}

int CFenuEntity::FEGetIOName(FENU_HANDLE handle, IONameBlock* names) {
  return Call(fn_.feGetIOName, 1, handle, names);
}

int CFenuEntity::FEGetTerminalInfo(FENU_HANDLE handle, TerminalInfo* terminal) {
  return Call(fn_.feGetTerminalInfo, 1, handle, terminal);
}

int CFenuEntity::FESeekBegin(FENU_HANDLE handle) { return Call(fn_.feSeekBegin, 1, handle); }

int CFenuEntity::FEReadFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info) {
  return Call(fn_.feReadFrame, 1, handle, frame, info);
}

int CFenuEntity::FESeekIFrame(FENU_HANDLE handle, uint64_t timeStamp) {
  return Call(fn_.feSeekIFrame, 1, handle, timeStamp);
}

uint64_t CFenuEntity::FESeekIFrameAndGetPts(FENU_HANDLE handle, uint64_t timeStamp) {
  // The failure value is written as 64 bits because Call returns its type. A plain 1 would make
  // that int and cut large time stamps: 5,000,000,000 microseconds (5000 seconds) does not fit 32
  // bits.
  return Call(fn_.feSeekIFrameAndGetPts, uint64_t{1}, handle, timeStamp);
}

int CFenuEntity::FEBackwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info) {
  return Call(fn_.feBackwardIFrame, 1, handle, frame, info);
}

int CFenuEntity::FEForwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info) {
  return Call(fn_.feForwardIFrame, 1, handle, frame, info);
}

int CFenuEntity::CheckWaterMark(const uint8_t* data, uint32_t length) {
  return Call(fn_.checkWaterMark, 1, data, length);
}
