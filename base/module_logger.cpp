// Compiled into each shared library of the system: names the library's logger
// when it is loaded and frees it when it is unloaded.
#include "base/logger.h"

namespace {

struct ModuleLogger {
  ModuleLogger() { CLogger::GetInstance()->SetModuleName(MODULE_LOG_NAME); }
  ~ModuleLogger() { CLogger::FreeInstance(); }
} moduleLogger;

}  // namespace
