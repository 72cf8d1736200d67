// The three on-screen lines of the video page, made from the recording's
// device texts and each status sample.
#pragma once

#include <QString>
#include <string>

#include "plugins/framework/fenu_types.h"
#include "plugins/framework/info_block.h"

// Device text 2, then ", " and device text 4 when text 2 is not empty.
std::string DeviceOsdText(const TerminalInfo& terminal);
// ACC on or off, then the signal and the four lamps that are set.
QString StatusOsdText(const StatusRecord& status);
// One name per alarm input that is set (byte 7, 8 inputs): the recording's
// name of the input, else "I/O n" counted from 1; empty when none is set.
QString AlarmOsdText(const StatusRecord& status, const IONameBlock& names);
