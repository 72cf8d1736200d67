// The alarm-input names of the recordings in a folder, read through the
// engine as a player opening them would read them.
#pragma once

#include <string>

#include "plugins/framework/fenu_types.h"

// Opens the first five ".avi" and ".264" recordings of folder ('/' is
// appended when missing) one at a time with the plug-in's temporary player,
// drawing off-screen and with the remembered passwords only, and copies the
// names of each that opens into names; a later recording overwrites what an
// earlier one wrote. Names of recordings that do not open are left as they
// are.
void ReadFolderIoNames(const char* pluginName, const std::string& folder, IONameBlock& names);
