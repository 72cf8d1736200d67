// Compiled into each plug-in: names the plug-in's logger when the library is
// loaded and frees it when the library is unloaded.
#include "base/logger.h"

namespace {

struct ModuleLogger {
  ModuleLogger() { CLogger::GetInstance()->SetModuleName(FENU_LOG_NAME); }
  ~ModuleLogger() { CLogger::FreeInstance(); }
} moduleLogger;

}  // namespace
