// The 26-character names of ".264" and ".avi" recordings:
// <letter><YYYYMMDD>-<HHMMSS>00<N|A><channel digit (ChannelDigit)><fps as base 36>0.<ext>
#pragma once

#include <cstdio>
#include <string>

#include "plugins/framework/channel_digit.h"
#include "tools/medium/medium_writer.h"

// Builds a name from the recording's start, alarm flag, channel and frame rate. The rate becomes
// one base-36 character: 25 gives 'A' + 15 = 'P', and rates from 36 up are written as 35, 'Z'. The
// extension comes without its dot.
inline std::string RecordingName(char letter, const RecordingInfo& info, const char* extension) {
  const SYSTEMTIME& s = info.start;
  const int fps = info.fps < 36 ? info.fps : 35;
  const char rate = static_cast<char>(fps < 10 ? '0' + fps : 'A' + fps - 10);
  char name[64];
  std::snprintf(name, sizeof(name), "%c%04u%02u%02u-%02u%02u%02u00%c%c%c0.%s", letter, s.wYear,
                s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond, info.alarm ? 'A' : 'N',
                ChannelDigit(info.channel), rate, extension);
  return name;
}
