// The one entry point that writes the operate log: who (the logged-in user),
// what (an operation code) and an optional description.
#pragma once

#include <string>

// The codes the program writes.
enum OperateCode : int {
  kOpLogin = 1,
  kOpExit = 2,
  kOpOpenFolder = 3,
  kOpPlayThumbnail = 4,
  kOpShowLogPage = 5,
  kOpAddUser = 7,
  kOpDeleteUser = 8,
  kOpStartGroup = 14,
  kOpStop = 15,
  kOpSlower = 17,
  kOpFaster = 18,
  kOpSnapshot = 21,
  kOpConvertAvi = 22,
  kOpReport = 23,
  kOpLayout1 = 24,
  kOpLayout4 = 25,
  kOpLayout9 = 26,
  kOpFullScreen = 27,
  kOpSoundOn = 29,
  kOpSoundOff = 30,
  kOpVolume = 31,
  kOpSeek = 32,
  kOpLayout2 = 33,
  kOpLayout4Lower = 34,
  kOpBatchConvert = 35,
  kOpSpeedChart = 40,
  kOpAccelerationChart = 41,
  kOpIoChart = 43,
  kOpTemplateChart = 44,
  kOpSearchDeviceLog = 50,
  kOpSearchOperateLog = 51,
  kOpExportDeviceLog = 52,
  kOpExportOperateLog = 53,
  kOpOpenDatabaseFolder = 54,
  kOpImportDatabase = 55,
  kOpSystemSettings = 60,
  kOpSaveVideoSettings = 61,
  kOpChangeLanguage = 62,
  kOpChangeMapType = 63,
  kOpOpenAssociations = 70,
  kOpConfirmAssociations = 71,
  kOpChangePassword = 80,
};

// Inserts a row for the current user into the program's database; failures
// go to the debug output only.
void WriteOperateLog(OperateCode code, const char* description = nullptr);
