/*
 * Chooses a reader by comparing file names without opening the file. The caller owns the reader it
 * gets and must check for null before parsing.
 */
#include "plugins/asfavi/tesk_log_factory.h"

#include <string.h>
#include <strings.h>

#include "plugins/asfavi/tesk_orvik_log.h"
#include "plugins/asfavi/tesk_pellam_log.h"

CTeskLogFactory& CTeskLogFactory::GetInstance() {
  static CTeskLogFactory factory;
  return factory;
}

std::unique_ptr<CTeskLogBase> CTeskLogFactory::Create(const std::string& name) const {
  // This compares the whole name, so a folder in front of "tesk.log" makes it fail.
  if (strcasecmp(name.c_str(), "tesk.log") == 0) return std::make_unique<CTeskOrvikLog>();
  const bool family = strcasestr(name.c_str(), "Alarm_") || strcasestr(name.c_str(), "Operate_");
  if (family && strcasestr(name.c_str(), ".bin")) return std::make_unique<CTeskPellamLog>();
  return nullptr;
}
